/*
 * Tests the tree of scene objects: world poses computed through the parents, reparenting, sibling
 * order, layers and component lookup. World matrices are kept between calls, so much of the work
 * is to read a matrix, change something above or at the object, and compare the next read with a
 * product made afresh from the local matrices. The fixture gives the parent a move, a turn and a
 * scale at once, so that a step left out or taken in the wrong order shows in the child's
 * position.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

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

// The child's offset (1,0,0) is scaled to (2,0,0), turned to (0,0,-2) and moved by (1,2,3), which
// gives (1,2,1). SetPosition has to undo the same chain to find the local position.
TEST_F(SceneObjectTest, WorldPoseGoesThroughTheParentChain) {
    // 90 degrees about y turns +x into -z; the parent's scale doubles the offset.
    ExpectNear(child->Position(), {1.0f, 2.0f, 1.0f});
    child->SetPosition({0.0f, 0.0f, 0.0f});
    ExpectNear(child->Position(), {0.0f, 0.0f, 0.0f});
}

// World matrices are kept between calls; whatever changes in the chain above an object, its
// matrix is the product of the local ones as it is now.
TEST(SceneObjectMatrix, FollowsEveryChangeUpTheChain) {
    struct Chain {
        World world;
        SceneObject* root = world.CreateObject("Root");
        SceneObject* mid = world.CreateObject("Mid", root);
        SceneObject* leaf = world.CreateObject("Leaf", mid);
        SceneObject* other = world.CreateObject("Other");
        Chain() {
            root->transform.localPosition = {1, 2, 3};
            mid->transform.localRotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
            // Uneven scale below a turn makes the order of the matrix product matter.
            mid->transform.localScale = {2, 1, 1};
            leaf->transform.localPosition = {0, 0, 1};
            other->transform.localPosition = {-4, 0, 0};
        }
    };
    // Made anew the way the matrix was before it was kept.
    std::function<glm::mat4(const SceneObject*)> fresh = [&](const SceneObject* o) {
        return o->parent() ? fresh(o->parent()) * o->LocalMatrix() : o->LocalMatrix();
    };
    struct Case {
        const char* change;
        std::function<void(Chain&)> apply;
    };
    const Case cases[] = {
        {"leaf moved", [](Chain& c) { c.leaf->transform.localPosition.x = 5; }},
        {"leaf turned",
         [](Chain& c) {
             c.leaf->transform.localRotation = glm::angleAxis(1.0f, glm::vec3(1, 0, 0));
         }},
        {"leaf scaled", [](Chain& c) { c.leaf->transform.localScale.z = 3; }},
        {"leaf placed in world space",
         [](Chain& c) {
             c.leaf->SetPosition({7, 7, 7});
         }},
        {"parent moved", [](Chain& c) { c.mid->transform.localPosition.y = -1; }},
        {"grandparent turned",
         [](Chain& c) {
             c.root->transform.localRotation = glm::angleAxis(2.0f, glm::vec3(0, 0, 1));
         }},
        {"reparented, pose kept", [](Chain& c) { c.leaf->SetParent(c.other, true); }},
        {"reparented, pose not kept", [](Chain& c) { c.leaf->SetParent(c.other, false); }},
        {"made a root", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
        {"parent replaced by a new object",
         [](Chain& c) {
             // The leaf is taken out first, so that destroying its parent does not destroy it too.
             c.leaf->SetParent(nullptr, false);
             c.world.Destroy(c.mid);
             // Lets the destruction take effect before the new parent is made. A matrix kept from
             // the old parent must not be used for the new one.
             c.world.Step(1.0 / 60.0);
             SceneObject* next = c.world.CreateObject("Mid2", c.root);
             next->transform.localPosition = {0, 9, 0};
             c.leaf->SetParent(next, false);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        // Each case gets a chain of its own, so no change leaks into the next.
        Chain c;
        // Reading every matrix here also fills the kept copies. Without this first read the change
        // would meet nothing stale and the case would prove little.
        for (SceneObject* o : {c.root, c.mid, c.leaf, c.other})
            EXPECT_EQ(o->WorldMatrix(), fresh(o));
        k.apply(c);
        // The middle object is left out, since the last case has destroyed it.
        for (SceneObject* o : {c.root, c.leaf, c.other})
            EXPECT_EQ(o->WorldMatrix(), fresh(o));
        // Position is checked on its own path: the parent's matrix applied to the local position,
        // with w = 1 so that the parent's move counts. A root's local position is already its
        // world position.
        const SceneObject* up = c.leaf->parent();
        EXPECT_EQ(c.leaf->Position(),
                  up ? glm::vec3(fresh(up) * glm::vec4(c.leaf->transform.localPosition, 1.0f))
                     : c.leaf->transform.localPosition);
    }
}

// Held transforms are checked once per hold: every hold, and every hold within one, still sees
// the changes made before it.
TEST_F(SceneObjectTest, EachHoldOfTheTransformsSeesTheChangesBeforeIt) {
    // glm stores matrices by column, and column 3 holds the translation. The parent turns the
    // child's offset into z, so this x follows the parent's: 0, 1 and 2 in the three rounds.
    const auto fresh = [&] { return (parent->LocalMatrix() * child->LocalMatrix())[3].x; };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Changed while nothing is held, so the next hold must notice it.
        parent->transform.localPosition.x = static_cast<float>(round);
        {
            // The hold lasts until the end of its block.
            const World::TransformsHeld held(world);
            EXPECT_EQ(child->WorldMatrix()[3].x, fresh());
            {
                const World::TransformsHeld inner(world);
                EXPECT_EQ(child->WorldMatrix()[3].x, fresh());
            }
        }
    }
    // Moves x from 2 to 12 with no hold left. A matrix still trusted from the last hold would
    // answer 2.
    parent->transform.localPosition.x += 10.0f;
    EXPECT_EQ(child->WorldMatrix()[3].x, fresh()) << "read again once the holds ended";
}

TEST_F(SceneObjectTest, ReparentKeepsOrResetsTheWorldPose) {
    SceneObject* other = world.CreateObject("Other");
    const glm::vec3 before = child->Position();
    // Keeping the pose under an untransformed parent moves the old parent's scale of 2 into the
    // child's local scale.
    child->SetParent(other, true);
    EXPECT_EQ(child->parent(), other);
    ExpectNear(child->Position(), before);
    ExpectNear(child->LossyScale(), glm::vec3(2.0f));

    // Without keeping the pose the local values stay as they are, so the scale of 2 remains
    // although this parent scales by 2 again.
    child->SetParent(parent, false);
    ExpectNear(child->transform.localScale, glm::vec3(2.0f));
    EXPECT_EQ(parent->Child(0), child);
    EXPECT_EQ(other->ChildCount(), 0u);

    child->SetParent(nullptr, true);
    EXPECT_EQ(child->parent(), nullptr);
    // A child made a root stays in the scene it was in.
    EXPECT_EQ(child->scene(), parent->scene());
}

TEST_F(SceneObjectTest, SiblingOrderCanBeChanged) {
    SceneObject* b = world.CreateObject("B", parent);
    SceneObject* c = world.CreateObject("C", parent);
    // The order goes from Child, B, C to C, Child, B, and SetAsLastSibling then brings it back.
    c->SetSiblingIndex(0);
    EXPECT_EQ(parent->Child(0), c);
    EXPECT_EQ(parent->Child(1), child);
    EXPECT_EQ(parent->Child(2), b);
    c->SetAsLastSibling();
    EXPECT_EQ(parent->Child(2), c);
    EXPECT_EQ(c->SiblingIndex(), 2u);
}

TEST_F(SceneObjectTest, RejectsCyclesAndBadLayers) {
    // The child is already below the parent, so this would close a loop and a walk up the parents
    // would not end.
    EXPECT_THROW(parent->SetParent(child), std::invalid_argument);
    EXPECT_THROW(child->SetLayer(32), std::out_of_range);
    child->SetLayer(8);
    EXPECT_EQ(child->layer(), 8);
}

TEST_F(SceneObjectTest, ComponentLookupsFindDerivedTypes) {
    struct Base : Component {};
    struct Derived : Base {};
    auto* d = child->AddComponent<Derived>();
    // Asking for the base type finds the derived component, here and when searching upwards from
    // the object itself.
    EXPECT_EQ(child->GetComponent<Base>(), d);
    EXPECT_EQ(parent->GetComponentInChildren<Derived>(), d);
    EXPECT_EQ(child->GetComponentInParent<Base>(), d);
    // A search through children skips inactive objects unless its argument asks for them.
    child->SetActive(false);
    EXPECT_EQ(parent->GetComponentInChildren<Derived>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Derived>(true), d);
}

}  // namespace
}  // namespace platform
