// The scene's dice as thrown in a match: real throws of both sides, read where they came to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/game/SceneParts.h"
#include "content/game/SinglePlayerScene.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Dice.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/content/game/GameScene.h"

namespace singleplayer {
namespace {

using testing::GameScene;
using testing::SavedText;

// How many window pixels a die's drawn mesh spans from its top to its bottom.
float ScreenHeight(platform::World& world, const DiceController& die) {
    const auto* camera = platform::render::Camera::Main(world);
    const auto* renderer = die.MeshObject->GetComponent<platform::render::MeshRenderer>();
    float top = 1e9f, bottom = -1e9f;
    for (const platform::render::Vertex& v : renderer->mesh->vertices) {
        const float y = camera->WorldToScreenPoint(die.MeshObject->TransformPoint(v.position)).y;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return bottom - top;
}

// How far a die's value face leans from lying flat, in degrees.
float Tilt(const DiceController& die) {
    float highest = -1.0f;
    const glm::vec3 centre = die.object().Position();
    for (int v = 1; v <= 6; ++v) {
        const glm::vec3 out = die.DiceSides[static_cast<std::size_t>(v)]->Position() - centre;
        highest = std::max(highest, out.y / glm::length(out));
    }
    return glm::degrees(std::acos(std::min(highest, 1.0f)));
}

struct Reading {
    int32_t player;
    std::array<glm::vec3, 2> at;
    std::array<float, 2> tilt, height;
    std::array<int32_t, 2> value;
};

// Both sides on their bars before a closed home board: neither can ever enter, so every turn
// is a throw and nothing else, and the match throws for as long as a test lets it.
std::string Blocked() {
    return SavedText(1, {{1, 26, 1},
                         {1, 1, 3},
                         {1, 2, 3},
                         {1, 3, 2},
                         {1, 4, 2},
                         {1, 5, 2},
                         {1, 6, 2},
                         {2, 25, 1},
                         {2, 24, 3},
                         {2, 23, 3},
                         {2, 22, 2},
                         {2, 21, 2},
                         {2, 20, 2},
                         {2, 19, 2}});
}

TEST(SceneDice, ThrowsOfBothSidesRestFlatInsideTheFieldBigEnoughToReadAt720p) {
    GameScene s;
    platform::SeedRunRandom(5);
    s.SetNumber("autoroll_off", 1);
    s.world.screenWidth = 1280;
    s.world.screenHeight = 720;
    GameController& gc = s.Start(1, Blocked());
    ASSERT_EQ(gc.match().currentPlayer, 1);

    std::vector<Reading> readings;
    gc.diceRead.Add([&](const DiceRead& read) {
        Reading r{read.player, {}, {}, {}, {read.die1, read.die2}};
        for (int i = 0; i < 2; ++i) {
            const DiceController& die = *gc.Dice(i);
            r.at[static_cast<std::size_t>(i)] = die.object().Position();
            r.tilt[static_cast<std::size_t>(i)] = Tilt(die);
            r.height[static_cast<std::size_t>(i)] = ScreenHeight(s.world, die);
        }
        readings.push_back(r);
    });
    float shownHeight = 1e9f;
    const int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_LT(s.FramesUntil([&] {
            return gc.phase() == MatchPhase::Throwing && gc.match().currentPlayer == 1 &&
                   gc.isDropAvailable();
        }),
                  1000)
            << "round " << round;
        gc.dropDicesButton(true);
        // The player's read, then the dice in their display while the computer waits to throw.
        s.FramesUntil([&] { return readings.size() == 2u * std::size_t(round) + 1; });
        s.Seconds(pacing::kDiceShowTime + 0.1);
        for (int i = 0; i < 2; ++i)
            shownHeight = std::min(shownHeight, ScreenHeight(s.world, *gc.Dice(i)));
    }
    s.FramesUntil([&] { return readings.size() == 2u * kRounds; });
    ASSERT_EQ(readings.size(), 2u * kRounds);

    const float fieldHalfWidth = parts::kFieldWidth * 0.5f - kDieSize * 0.5f;
    const float fieldHalfDepth = kFieldDepth * 0.5f - kDieSize * 0.5f;
    std::array<int, 7> faces{};
    float lowest = 1e9f;
    std::vector<std::string> rolling;
    for (const Reading& r : readings) {
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string what = "player " + std::to_string(r.player) + "'s die " +
                                     std::to_string(i + 1) + " at " + std::to_string(r.at[i].x) +
                                     ", " + std::to_string(r.at[i].y) + ", " +
                                     std::to_string(r.at[i].z);
            if (r.tilt[i] >= 2.0f) rolling.push_back(what);
            EXPECT_LE(std::abs(r.at[i].x), fieldHalfWidth) << what << " left the field";
            EXPECT_LE(std::abs(r.at[i].z), fieldHalfDepth) << what << " left the field";
            // On the felt, on the bar or on a checker: never sunk into the board.
            EXPECT_GE(r.at[i].y, kDieSize * 0.5f - 1e-3f) << what;
            EXPECT_GE(r.value[i], 1) << what;
            faces[static_cast<std::size_t>(r.value[i])] += 1;
            lowest = std::min(lowest, r.height[i]);
        }
    }
    // About one die in two thousand still rocks on an edge at the read (dice_throw_stats counts
    // them over many more throws); the display then shows the face that was highest.
    EXPECT_LE(rolling.size(), 1u) << "still rolling when read: "
                                  << ::testing::PrintToString(rolling);
    for (int v = 1; v <= 6; ++v)
        EXPECT_GT(faces[static_cast<std::size_t>(v)], 0) << "no throw showed " << v;
    EXPECT_GE(lowest, 28.0f) << "the smallest die lying on the board, in pixels";
    EXPECT_GE(shownHeight, 28.0f) << "the smallest die in the display, in pixels";
}

}  // namespace
}  // namespace singleplayer
