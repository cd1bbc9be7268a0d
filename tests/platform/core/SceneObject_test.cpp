#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/core/World.h"

namespace platform {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_LT(glm::length(a - b), 1e-5f) << glm::to_string(a) << " vs " << glm::to_string(b);
}

struct SceneObjectTest : ::testing::Test {
    World world;
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* child = world.CreateObject("Child", parent);

    SceneObjectTest() {
        parent->transform.localPosition = {1.0f, 2.0f, 3.0f};
        parent->transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        parent->transform.localScale = glm::vec3(2.0f);
        child->transform.localPosition = {1.0f, 0.0f, 0.0f};
    }
};

TEST_F(SceneObjectTest, WorldPoseGoesThroughTheParentChain) {
    // 90 degrees about y turns +x into -z; the parent's scale doubles the offset.
    ExpectNear(child->Position(), {1.0f, 2.0f, 1.0f});
    child->SetPosition({0.0f, 0.0f, 0.0f});
    ExpectNear(child->Position(), {0.0f, 0.0f, 0.0f});
}

TEST_F(SceneObjectTest, ReparentKeepsOrResetsTheWorldPose) {
    SceneObject* other = world.CreateObject("Other");
    const glm::vec3 before = child->Position();
    child->SetParent(other, true);
    EXPECT_EQ(child->parent(), other);
    ExpectNear(child->Position(), before);
    ExpectNear(child->LossyScale(), glm::vec3(2.0f));

    child->SetParent(parent, false);
    ExpectNear(child->transform.localScale, glm::vec3(2.0f));
    EXPECT_EQ(parent->Child(0), child);
    EXPECT_EQ(other->ChildCount(), 0u);

    child->SetParent(nullptr, true);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->scene(), parent->scene());
}

TEST_F(SceneObjectTest, SiblingOrderCanBeChanged) {
    SceneObject* b = world.CreateObject("B", parent);
    SceneObject* c = world.CreateObject("C", parent);
    c->SetSiblingIndex(0);
    EXPECT_EQ(parent->Child(0), c);
    EXPECT_EQ(parent->Child(1), child);
    EXPECT_EQ(parent->Child(2), b);
    c->SetAsLastSibling();
    EXPECT_EQ(parent->Child(2), c);
    EXPECT_EQ(c->SiblingIndex(), 2u);
}

TEST_F(SceneObjectTest, RejectsCyclesAndBadLayers) {
    EXPECT_THROW(parent->SetParent(child), std::invalid_argument);
    EXPECT_THROW(child->SetLayer(32), std::out_of_range);
    child->SetLayer(8);
    EXPECT_EQ(child->layer(), 8);
}

TEST_F(SceneObjectTest, ComponentLookupsFindDerivedTypes) {
    struct Base : Component {};
    struct Derived : Base {};
    auto* d = child->AddComponent<Derived>();
    EXPECT_EQ(child->GetComponent<Base>(), d);
    EXPECT_EQ(parent->GetComponentInChildren<Derived>(), d);
    EXPECT_EQ(child->GetComponentInParent<Base>(), d);
    child->SetActive(false);
    EXPECT_EQ(parent->GetComponentInChildren<Derived>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Derived>(true), d);
}

}  // namespace
}  // namespace platform
