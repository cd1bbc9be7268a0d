// Taking moves back within the turn, the turn that waits for Done, and the player's speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/rules/Rules.h"
#include "matchscreen/MatchStatus.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "tests/content/game/GameScene.h"

namespace singleplayer {
namespace {

using testing::GameScene;
using testing::SavedText;

// The seed and autoroll_off are set before a test starts its match, so that the dice come from the
// test's own Throw call. Start is left to the test because other settings have to be in place
// before it.
struct UndoTest : ::testing::Test {
    GameScene s;
    void SetUp() override {
        platform::SeedRunRandom(9);
        s.SetNumber("autoroll_off", 1);
    }
    // Ctrl goes down before z so that z arrives with it held, and the frame between press and
    // release gives the game a chance to see both. The wait outlasts kUnlock, so the next check or
    // key press comes after that pause.
    void CtrlZ() {
        s.world.input().InjectKeyDown(platform::keys::LeftCtrl);
        s.world.input().InjectKeyDown('z');
        s.Frames(1);
        s.world.input().InjectKeyUp('z');
        s.world.input().InjectKeyUp(platform::keys::LeftCtrl);
        s.Seconds(pacing::kUnlock + 0.1);
    }
};

TEST_F(UndoTest, MovesComeBackOneByOneToTheTurnsStartAHitIncluded) {
    // Each group is a color, a point and a count. Color 2 has a lone checker on point 3, which
    // color 1 hits from 24 with the 3, since the points go on from 24 to 1.
    GameController& gc =
        s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 3, 1}, {2, 12, 14}}));
    s.Throw(3, 6);
    const rules::MatchState& m = gc.match();
    s.Move(24, 3);
    s.Move(13, rules::stepTarget(1, 1, 13, 6));
    EXPECT_EQ(rules::diceLeft(m), 0);
    EXPECT_EQ(gc.match().currentPlayer, 2) << "without the setting the turn ends at once";

    // The same turn again, undone this time before its last die.
    GameScene t;
    t.SetNumber("autoroll_off", 1);
    GameController& g = t.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 3, 1}, {2, 12, 14}}));
    t.Throw(3, 6);
    const rules::MatchState& n = g.match();
    // Taken before the move, this pointer follows the same checker to the bar and back, while
    // hitHome keeps the place in the scene it must return to.
    const ChipData* hit = rules::topChip(n, 3);
    const glm::vec3 hitHome = g.checkerOf(hit)->object().Position();
    t.Move(24, 3);
    ASSERT_TRUE(g.canUndo());
    ASSERT_EQ(hit->chipPosition, rules::kBarColor2);
    g.UndoMove();
    t.Seconds(pacing::kUnlock + 0.1);
    EXPECT_EQ(hit->chipPosition, 3) << "the hit checker is back on its point";
    // Point and mileage are separate fields, so an undo that put back only the point would fail
    // here.
    EXPECT_EQ(hit->mileage, rules::mileageAt(1, 2, 3));
    EXPECT_EQ(rules::stackSize(n, 24), 2u);
    EXPECT_EQ(n.availableMoves, (std::vector<int32_t>{3, 6}));
    EXPECT_LT(glm::distance(g.checkerOf(hit)->object().Position(), hitHome), 1e-4f);
    EXPECT_FALSE(g.canUndo()) << "nothing before the turn's start";
    EXPECT_EQ(g.phase(), MatchPhase::PlayerMove);
}

// A die is shown whole while unused and as its outline once spent; taking a move back gives its
// die back whole, the other one keeping its look.
TEST_F(UndoTest, ATakenBackMoveShowsItsDieAgainUnused) {
    // Without this setting the turn would pass with the last die, and the state with both dice
    // spent could not be taken back.
    s.SetNumber("confirm_turn_end", 1);
    GameController& gc = s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
    s.Throw(3, 1);
    // The mesh renderer has to be enabled as well as the die active, because a spent die stays in
    // the scene as an outline. A die without a renderer counts as not whole.
    auto whole = [&](int i) {
        const DiceController* die = gc.Dice(i);
        const auto* renderer = die->MeshObject->GetComponent<platform::render::MeshRenderer>();
        return die->object().activeInHierarchy() && renderer && renderer->enabled();
    };
    ASSERT_TRUE(whole(0) && whole(1));
    s.Move(24, rules::stepTarget(1, 1, 24, 3));
    EXPECT_FALSE(whole(0)) << "the 3 is spent";
    EXPECT_TRUE(whole(1));
    // Each of the two checkers on 24 moves once, the first by 3 and the second by 1. Undo works in
    // reverse, so the 1 comes back first and then the 3.
    s.Move(24, rules::stepTarget(1, 1, 24, 1));
    EXPECT_FALSE(whole(0) || whole(1)) << "both spent, the turn waits for Done";
    CtrlZ();
    EXPECT_FALSE(whole(0));
    EXPECT_TRUE(whole(1)) << "the 1 is back";
    CtrlZ();
    EXPECT_TRUE(whole(0) && whole(1));
    EXPECT_TRUE(s.scriptErrors.empty());
}

TEST_F(UndoTest, TheConfirmSettingLetsTheLastMoveBeTakenBackThenDoneEndsTheTurn) {
    s.SetNumber("confirm_turn_end", 1);
    GameController& gc = s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
    s.Throw(3, 1);
    s.Move(24, rules::stepTarget(1, 1, 24, 3));
    s.Move(24, rules::stepTarget(1, 1, 24, 1));
    s.Seconds(0.2);
    EXPECT_EQ(gc.phase(), MatchPhase::ConfirmTurn);
    EXPECT_EQ(gc.match().currentPlayer, 1) << "the turn waits for Done";
    EXPECT_TRUE(s.world.Find("DoneButton"));
    // One undo leaves ConfirmTurn for PlayerMove and frees one die, the 1, which is then played
    // again to reach the waiting state a second time.
    CtrlZ();
    EXPECT_EQ(gc.phase(), MatchPhase::PlayerMove);
    EXPECT_EQ(rules::diceLeft(gc.match()), 1);
    s.Move(24, rules::stepTarget(1, 1, 24, 1));
    s.Seconds(0.2);
    ASSERT_EQ(gc.phase(), MatchPhase::ConfirmTurn);
    // Enter stands in for a tap on Done. Both key events are injected before a frame runs, so the
    // press must still count although the key is already up.
    s.world.input().InjectKeyDown(platform::keys::Enter);
    s.world.input().InjectKeyUp(platform::keys::Enter);
    s.Frames(3);
    EXPECT_EQ(gc.match().currentPlayer, 2);
    EXPECT_FALSE(gc.canUndo()) << "the computer's turn is never undone";
}

TEST_F(UndoTest, TheSpeedSettingDividesTheComputersPaceAndTheFlights) {
    // Each speed gets its own scene, as the setting is made before Start. At speed 4 a delay of 1
    // s becomes 0.25 s.
    for (int speed : {1, 2, 4}) {
        GameScene g;
        g.SetNumber("game_speed", static_cast<float>(speed));
        GameController& gc = g.Start(1);
        EXPECT_EQ(gc.gameSpeed, speed);
        for (double delay : {pacing::kFlight, pacing::kComputerThink, pacing::kUnlock})
            EXPECT_DOUBLE_EQ(gc.Paced(delay), delay / speed) << speed;
    }
}

}  // namespace
}  // namespace singleplayer

namespace singleplayer {
namespace {

TEST(ResumedThrow, AMatchLeftAfterItsThrowPlaysTheSameDiceWhenItResumes) {
    GameScene first;
    first.SetNumber("autoroll_off", 1);
    first.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
    // The throw alone has to reach the store, with no move made after it; otherwise leaving at
    // this point would give the player new dice on return.
    first.Throw(5, 3);
    // The player leaves before moving: what the store holds now is the round with its throw.
    const std::string saved =
        first.metrics->GetTableData<MetricsTypes::SavedGames>().back()->game_data.value_or("");
    ASSERT_NE(saved.find("\"throw\":[5,3]"), std::string::npos) << saved;

    // Only the saved text links this scene to the first one. Dice thrown freely would show a 5 and
    // a 3 in this order one time in 36.
    GameScene again;
    again.SetNumber("autoroll_off", 1);
    GameController& gc = again.Start(1, saved);
    gc.dropDicesButton(true);
    // The values are checked only after the kDiceRead delay and one more frame, when the thrown
    // dice have been read into the match.
    again.Seconds(pacing::kDiceRead);
    again.Frames(1);
    EXPECT_EQ(gc.match().diceValue1, 5);
    EXPECT_EQ(gc.match().diceValue2, 3);
    EXPECT_EQ(again.world.Find("GameHUD")->GetComponent<MatchStatus>()->statusText(),
              "Match resumed");
    // The next throw is the dice's own again.
    EXPECT_FALSE(gc.Dice(0)->loadedValue);
}

}  // namespace
}  // namespace singleplayer
