/*
 * Hiding a panel through its UIElement makes the label under it inactive in the hierarchy too, and
 * showing the panel again brings the label back.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "ui/UIElement.h"

namespace {

TEST(UIElement, SetActiveShowsAndHidesTheWholeSubtree) {
    platform::World world;
    auto* panel = world.CreateObject("Panel");
    auto* label = world.CreateObject("Label", panel);
    auto* element = panel->AddComponent<UIElement>();

    element->SetActive(false);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(label->activeInHierarchy());
    element->SetActive(true);
    EXPECT_TRUE(label->activeInHierarchy());
}

}  // namespace
