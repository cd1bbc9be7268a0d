/*
 * Checks the map of descendants that a KorviObject keeps and the component pointers it caches.
 * Building the map adds a KorviObject to descendants that lack one, whereas the component getters
 * only look up what is already attached. The cached pointers must follow components as they are
 * added, replaced and destroyed.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/KorviObject.h"

namespace {

// A type that KorviObject has no getter for, to try the cache template by itself.
class Probe : public platform::Component {};

struct KorviObjectTest : ::testing::Test {
    platform::World world;
    platform::SceneObject* root = world.CreateObject("Window");
    KorviObject* window = root->AddComponent<KorviObject>();
};

TEST_F(KorviObjectTest, KorviChildrenGiveEveryDescendantAKorviObjectLastOneWinning) {
    auto* frame = world.CreateObject("Frame", root);
    auto* title = world.CreateObject("Title", frame);
    // Added before the map is first read, so the scan meets a descendant that already has its
    // KorviObject.
    auto* preset = title->AddComponent<KorviObject>();
    auto* again = world.CreateObject("Frame", title);

    const KorviObject::KorviChildren& map = window->children();
    // Three descendants share two names. The nested Frame is visited after the outer one and takes
    // the entry.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Title"), preset);  // an existing one is used, not a second added
    EXPECT_EQ(&map.at("Frame")->object(), again);
    // The outer Frame lost its entry but was still given a KorviObject during the scan.
    ASSERT_NE(frame->GetComponent<KorviObject>(), nullptr);
    EXPECT_EQ(title->GetComponents<KorviObject>().size(), 1u);
    EXPECT_EQ(map.transform(), root);
    EXPECT_THROW(map.at("Missing"), std::out_of_range);
    // The plain object map of the base stays reachable through GetChild.
    EXPECT_EQ(window->GetChild("Frame"), again);
}

TEST_F(KorviObjectTest, ComponentsAreFoundNeverAddedAndRefilledAfterReplacement) {
    // An empty result is not cached for good: the image added below is found by the same getter.
    EXPECT_EQ(window->image(), nullptr);
    EXPECT_EQ(window->animator(), nullptr);
    EXPECT_EQ(root->GetComponent<platform::ui::Image>(), nullptr);

    auto* first = root->AddComponent<platform::ui::Image>();
    EXPECT_EQ(window->image(), first);
    // Until the frame ends the old image is still attached beside the new one, so the getter has
    // to pass over it.
    world.Destroy(first);
    auto* second = root->AddComponent<platform::ui::Image>();
    EXPECT_EQ(window->image(), second);  // the same frame: the doomed one is skipped
    platform::StepFrames(world, 1);
    EXPECT_EQ(window->image(), second);
    world.Destroy(second);
    platform::StepFrames(world, 1);
    // With no replacement attached, the getter falls back to null instead of returning the
    // destroyed image.
    EXPECT_EQ(window->image(), nullptr);

    auto* animator = root->AddComponent<platform::animation::Animator>();
    EXPECT_EQ(window->animator(), animator);
}

TEST_F(KorviObjectTest, RectIsReadFreshThroughTheCachedRectTransform) {
    // Without a RectTransform the rectangle is empty, and asking for it is allowed.
    EXPECT_EQ(window->rect().size(), glm::vec2(0.0f));
    auto* layout = root->AddComponent<platform::ui::RectTransform>();
    layout->SetSize({200, 50});
    EXPECT_EQ(window->rect().size(), glm::vec2(200, 50));
    // A second size on the same component shows that only the pointer is cached, not the
    // rectangle.
    layout->SetSize({10, 20});
    EXPECT_EQ(window->rect().size(), glm::vec2(10, 20));
}

TEST(CachedComponent, WorksForAnyComponentType) {
    platform::World world;
    auto* object = world.CreateObject("Holder");
    CachedComponent<Probe> probe;
    // The cache is asked once before the component exists, so the later hit proves that a miss is
    // retried.
    EXPECT_EQ(probe.Get(*object), nullptr);
    auto* added = object->AddComponent<Probe>();
    EXPECT_EQ(probe.Get(*object), added);
}

}  // namespace
