#include <gtest/gtest.h>

#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "ui/KorviObject.h"

namespace {

class Image : public platform::Component {};

struct KorviObjectTest : ::testing::Test {
    platform::World world;
    platform::SceneObject* root = world.CreateObject("Window");
    KorviObject* window = root->AddComponent<KorviObject>();
};

TEST_F(KorviObjectTest, KorviChildrenGiveEveryDescendantAKorviObjectLastOneWinning) {
    auto* frame = world.CreateObject("Frame", root);
    auto* title = world.CreateObject("Title", frame);
    auto* preset = title->AddComponent<KorviObject>();
    auto* again = world.CreateObject("Frame", title);

    const KorviObject::KorviChildren& map = window->children();
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Title"), preset);  // an existing one is used, not a second added
    EXPECT_EQ(&map.at("Frame")->object(), again);
    ASSERT_NE(frame->GetComponent<KorviObject>(), nullptr);
    EXPECT_EQ(title->GetComponents<KorviObject>().size(), 1u);
    EXPECT_EQ(map.transform(), root);
    EXPECT_THROW(map.at("Missing"), std::out_of_range);
    // The plain object map of the base stays reachable through GetChild.
    EXPECT_EQ(window->GetChild("Frame"), again);
}

TEST_F(KorviObjectTest, CachedComponentsAreFoundButNeverAdded) {
    EXPECT_EQ(window->animator(), nullptr);
    EXPECT_EQ(root->GetComponent<platform::animation::Animator>(), nullptr);
    auto* animator = root->AddComponent<platform::animation::Animator>();
    EXPECT_EQ(window->animator(), animator);
    EXPECT_EQ(window->particleSystem(), nullptr);
}

TEST(CachedComponent, RefillsAfterItsComponentIsDestroyedAndNeverAdds) {
    platform::World world;
    auto* object = world.CreateObject("Icon");
    CachedComponent<Image> image;
    EXPECT_EQ(image.Get(*object), nullptr);
    EXPECT_EQ(object->GetComponent<Image>(), nullptr);

    auto* first = object->AddComponent<Image>();
    EXPECT_EQ(image.Get(*object), first);
    world.Destroy(first);
    auto* second = object->AddComponent<Image>();
    EXPECT_EQ(image.Get(*object), second);
    platform::StepFrames(world, 1);
    EXPECT_EQ(image.Get(*object), second);

    world.Destroy(second);
    platform::StepFrames(world, 1);
    EXPECT_EQ(image.Get(*object), nullptr);
}

}  // namespace
