/*
 * Builds a die with six child markers at chosen heights and checks that the value read is the
 * index of the highest one above zero.
 */
#include <gtest/gtest.h>

#include "engine/DiceController.h"
#include "platform/core/World.h"

namespace {

TEST(DiceController, TheHighestFaceMarkerAboveTheBoardIsTheValue) {
    platform::World world;
    platform::SceneObject* die = world.CreateObject("Dice1");
    auto* dice = die->AddComponent<DiceController>();
    const float heights[7] = {0, 0.01f, 0.03f, 0.02f, 0.03f, 0.0f, -0.01f};
    for (int v = 1; v <= 6; ++v) {
        platform::SceneObject* side = world.CreateObject("Side" + std::to_string(v), die);
        side->transform.localPosition = {0, heights[v], 0};
        dice->DiceSides[static_cast<std::size_t>(v)] = side;
    }
    EXPECT_EQ(dice->getValue(), 2) << "ties keep the lower index";
    // The markers are children, so lowering the die takes even the highest to 0.03 - 0.5 = -0.47.
    die->transform.localPosition.y = -0.5f;
    EXPECT_EQ(dice->getValue(), 0) << "no marker above height 0 reads as 0";
}

}  // namespace
