// The replay of a kept match on the game's board: its checkers stand where the record's
// position has them, its keys step the record, and it goes back to the scene it was opened over.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "content/game/SinglePlayerScene.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/rules/Board.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/PositionText.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "tests/content/game/GameScene.h"
#include "tests/engine/rules/PlayedMatch.h"

namespace singleplayer {
namespace {

using testing::GameScene;

ReplayScreen* Replay(platform::World& world) {
    platform::SceneObject* o = world.Find(ReplayScreen::kSceneName);
    return o ? o->GetComponent<ReplayScreen>() : nullptr;
}

// The checkers standing on each point and bar, told apart by column and half, against the
// position: what a player sees is what the record says.
void ExpectBoardShows(const ReplayScreen& replay, const rules::Position& position,
                      const std::string& where) {
    rules::OwnedMatch m(position.gameType);
    rules::setUp(position, m);
    std::map<std::pair<int32_t, int32_t>, int> expected, seen;  // (colour, position) -> count
    for (int32_t p = 1; p < rules::kPositions; ++p) {
        const std::size_t n = rules::stackSize(m.state, p);
        if (n > 0) expected[{rules::topColor(m.state, p), p}] = static_cast<int>(n);
    }
    for (std::size_t side = 0; side < 2; ++side) {
        for (const ChipController* chip : replay.chips[side]) {
            if (!chip->object().activeInHierarchy()) continue;
            const glm::vec3 at = chip->object().Position();
            for (int32_t p = 1; p < rules::kPositions; ++p) {
                const int32_t column = rules::physicalColumn(p);
                if (std::abs(at.x - ColumnX(column)) > kColumnWidth * 0.45f) continue;
                if ((at.z > 0.0f) != rules::isFarHalf(p)) continue;
                ++seen[{static_cast<int32_t>(side + 1), p}];
            }
        }
    }
    EXPECT_EQ(seen, expected) << where;
}

void Key(GameScene& s, platform::KeyCode key, bool shift = false) {
    platform::Input& in = s.world.input();
    if (shift) in.InjectKeyDown(platform::keys::LeftShift);
    in.InjectKeyDown(key);
    s.Frames(1);
    in.InjectKeyUp(key);
    if (shift) in.InjectKeyUp(platform::keys::LeftShift);
    s.Frames(1);
}

TEST(Replay, ShowsTheRecordOnTheBoardStepsByItsKeysAndGoesBackToTheMatch) {
    for (int32_t type : {1, 2}) {
        rules::testing::PlayedMatch played;
        rules::testing::playMatch(5, type, played);
        GameScene s;
        GameController& gc = s.Start(type);
        platform::SceneObject* game = &gc.object();
        ASSERT_TRUE(ReplayScreen::Open(s.world, played.record, 3));
        s.Frames(2);
        ReplayScreen* replay = Replay(s.world);
        ASSERT_NE(replay, nullptr);
        ASSERT_NE(replay->cursor(), nullptr);
        // Each side's checkers in the looks they have in play.
        for (const ChipController* played : gc.chips()) {
            const int32_t color = gc.record(*played).color;
            ChipController* shown = replay->chips[static_cast<std::size_t>(color - 1)].front();
            EXPECT_EQ(shown->meshRenderer()->materials,
                      const_cast<ChipController*>(played)->meshRenderer()->materials)
                << "colour " << color;
        }
        // Opened at the throw of the turn asked for, over the hidden match.
        EXPECT_FALSE(game->activeInHierarchy());
        EXPECT_EQ(replay->cursor()->frame().turn, 3u);
        EXPECT_EQ(replay->cursor()->frame().movesMade, 0u);
        const rules::RecordedTurn& t = played.record.turns[3];
        EXPECT_EQ(replay->throwText->text,
                  "Throw: " + std::to_string(t.die1) + "-" + std::to_string(t.die2));
        ExpectBoardShows(*replay, replay->cursor()->frame().position, "turn 4");

        Key(s, platform::keys::Right);
        EXPECT_EQ(replay->cursor()->frame().movesMade, t.moves.empty() ? 0u : 1u);
        EXPECT_EQ(replay->moveText->text, replay->cursor()->frame().moves);
        Key(s, platform::keys::Right, true);
        EXPECT_EQ(replay->cursor()->frame().turn, 4u);
        // Shift let go in the same frame as the arrow still means a turn.
        s.world.input().InjectKeyDown(platform::keys::LeftShift);
        s.world.input().InjectKeyDown(platform::keys::Left);
        s.world.input().InjectKeyUp(platform::keys::Left);
        s.world.input().InjectKeyUp(platform::keys::LeftShift);
        s.Frames(1);
        EXPECT_EQ(replay->cursor()->frame().turn, 3u);
        EXPECT_EQ(replay->cursor()->frame().movesMade, 0u);
        Key(s, platform::keys::Home);
        EXPECT_TRUE(replay->cursor()->frame().start);
        EXPECT_EQ(replay->positionText->text, played.record.start);
        ExpectBoardShows(*replay, replay->cursor()->frame().position, "start");
        Key(s, platform::keys::End);
        ExpectBoardShows(*replay, rules::positionOf(played.match.state), "end");
        EXPECT_EQ(replay->pipsText[0]->text,
                  "You: " + std::to_string(rules::pipCount(played.match.state, 1)));

        // Space plays from the start to the end, then stops; a stop a frame, so the whole
        // match fits the frames a test waits.
        replay->playInterval = 0.5 * testing::kFrame;
        Key(s, platform::keys::Space);
        EXPECT_TRUE(replay->playing());
        s.FramesUntil([&] { return !replay->playing(); });
        EXPECT_FALSE(replay->playing());
        EXPECT_TRUE(replay->cursor()->atEnd());

        Key(s, platform::keys::Escape);
        s.Frames(2);
        EXPECT_EQ(Replay(s.world), nullptr);
        EXPECT_EQ(s.world.FindScene(ReplayScreen::kSceneName), nullptr);
        EXPECT_TRUE(game->activeInHierarchy());
        EXPECT_EQ(s.gc(), &gc);
    }
}

}  // namespace
}  // namespace singleplayer
