#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/content/game/GameScene.h"

namespace {

using singleplayer::testing::GameScene;
using singleplayer::testing::SavedText;
using ::testing::ElementsAre;

// A read-only view of a match cannot write the board: not through its checkers, its stacks or
// the rules' look-ups; a writable match can.
template <typename Checker>
concept WritesAChecker = requires(Checker c) {
    c->chipPosition = 1;
};
static_assert(!WritesAChecker<decltype(std::declval<const GameController&>().chips()[0])>);
static_assert(
    !WritesAChecker<decltype(std::declval<const GameController&>().match().GameColumns[1][0])>);
static_assert(
    !WritesAChecker<decltype(std::declval<const GameController&>().match().GameColumns[1].back())>);
static_assert(!WritesAChecker<decltype(*std::declval<const rules::Stack&>().begin())>);
static_assert(!WritesAChecker<decltype(&std::declval<const GameController&>().record(
                  std::declval<const ChipController&>()))>);
static_assert(!WritesAChecker<decltype(std::declval<const GameController&>().lifted())>);
static_assert(
    !WritesAChecker<decltype(rules::topChip(std::declval<const rules::MatchState&>(), 1))>);
static_assert(WritesAChecker<decltype(rules::topChip(std::declval<rules::MatchState&>(), 1))>);

// A resumed long game in which each side has room to move: the human throws by request.
const std::string kMidGame = SavedText(2, {{1, 13, 13}, {1, 16, 2}, {2, 1, 13}, {2, 4, 2}});

struct GameControllerTest : ::testing::Test {
    GameScene s;
    void SetUp() override {
        platform::SeedRunRandom(5);
        s.SetNumber("autoroll_off", 1);
    }
    int FramesUntil(const std::function<bool()>& done) { return s.FramesUntil(done); }
    std::string StoredText() {
        const auto rows = s.metrics->GetTableData<MetricsTypes::SavedGames>();
        return rows.empty() ? std::string() : rows.back()->game_data.value_or("");
    }
};

TEST_F(GameControllerTest, ARoundGoesThroughItsPhasesAndEachTurnPassesOnce) {
    GameController& gc = s.Start(2, kMidGame);
    std::vector<MatchPhase> phases;
    std::vector<int32_t> passes;
    std::vector<std::vector<int32_t>> throws;
    gc.phaseChanged.Add([&](MatchPhase p) { phases.push_back(p); });
    gc.turnPassed.Add([&](int32_t next) {
        passes.push_back(next);
        // The match must already name the next player when listeners hear of the pass.
        EXPECT_EQ(gc.match().currentPlayer, next);
    });
    gc.diceRead.Add([&](const DiceRead& d) { throws.push_back({d.player, d.die1, d.die2}); });
    ASSERT_EQ(gc.phase(), MatchPhase::Throwing);
    const std::string before = StoredText();

    s.Throw(1, 2);
    // Both checkers on 16 leave, one by the 1 and one by the 2, which uses up the human's dice.
    s.Move(16, 17);
    // These are the computer's dice. They are loaded before the human's last move because the turn
    // passes with that move and the computer throws without a request.
    s.LoadDice(3, 4);
    s.Move(16, 18);
    EXPECT_THAT(passes, ElementsAre(2)) << "the human's turn ends with its dice";
    // Within the round the store keeps the round's start, now with its throw.
    const auto within = rules::parseSavedGame(StoredText(), 2);
    const auto start = rules::parseSavedGame(before, 2);
    ASSERT_TRUE(within.data && start.data);
    EXPECT_EQ(within.data->extras.roundThrow, (std::array<int32_t, 2>{1, 2}));
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(within.data->color1[i].chipPosition, start.data->color1[i].chipPosition)
            << "the board is saved only when the round ends";
    }

    // The first pass came with the human's second move; the one awaited here ends the computer's
    // turn and with it the round.
    EXPECT_GT(FramesUntil([&] { return passes.size() == 2; }), 0);
    EXPECT_THAT(passes, ElementsAre(2, 1));
    EXPECT_EQ(gc.match().roundNumber, 3);
    EXPECT_NE(StoredText(), before) << "the round's end saves the board before the next throw";
    EXPECT_THAT(phases,
                ElementsAre(MatchPhase::Reading, MatchPhase::PlayerMove, MatchPhase::Flight,
                            MatchPhase::PlayerMove, MatchPhase::Throwing, MatchPhase::Reading,
                            MatchPhase::ComputerMove, MatchPhase::Throwing));
    EXPECT_THAT(throws, ElementsAre(ElementsAre(1, 1, 2), ElementsAre(2, 3, 4)));
    EXPECT_TRUE(gc.isDropAvailable()) << "the human throws next, by request";
    s.Seconds(5.0);
    EXPECT_EQ(passes.size(), 2u) << "nothing moves until the human throws";
}

TEST_F(GameControllerTest, APausedMatchResumesExactlyWhereItStood) {
    GameController& gc = s.Start(2, kMidGame);
    const rules::MatchState& m = gc.match();

    // The dice in the air: the read comes a second of play after the throw, however long the
    // pause in between.
    s.LoadDice(1, 2);
    gc.dropDicesButton(true);
    s.Frames(30);
    gc.Pause();
    EXPECT_EQ(gc.phase(), MatchPhase::Paused);
    const float clock = gc.gameTime();
    // Five seconds are far more than the half second still missing, so a read that ignored the
    // pause would have filled the moves by now.
    s.Seconds(5.0);
    EXPECT_TRUE(m.availableMoves.empty());
    EXPECT_GT(gc.gameTime(), clock + 4.9f) << "the game clock runs on while paused";
    gc.Resume();
    EXPECT_EQ(gc.phase(), MatchPhase::Reading);
    // The 30 frames before the pause and these 30 make up the full second.
    EXPECT_EQ(FramesUntil([&] { return !m.availableMoves.empty(); }), 30);

    // Taps and throws do nothing while paused; a flight's unlock waits as well.
    gc.Pause();
    s.TapAt(16);
    EXPECT_EQ(gc.selectedChip(), nullptr);
    gc.Resume();
    s.TapAt(16);
    s.TapAt(17);
    ASSERT_TRUE(gc.boardLocked());
    s.Frames(12);
    gc.Pause();
    s.Seconds(2.0);
    EXPECT_TRUE(gc.boardLocked());
    gc.Resume();
    // Twelve frames ran before the pause and the two paused seconds count for nothing, which
    // leaves 23.
    EXPECT_EQ(FramesUntil([&] { return !gc.boardLocked(); }), 36 - 12 - 1);

    // The computer's choice and move keep their half second across a pause.
    s.LoadDice(3, 4);
    s.Move(16, 18);
    EXPECT_GT(FramesUntil([&] { return gc.currentAutoMove().has_value(); }), 0);
    s.Frames(10);
    gc.Pause();
    gc.dropDicesButton(true);
    s.Seconds(3.0);
    EXPECT_TRUE(gc.currentAutoMove().has_value());
    gc.Resume();
    // Half a second is 30 frames, and 10 of them had passed before the pause.
    EXPECT_EQ(FramesUntil([&] { return !gc.currentAutoMove().has_value(); }), 20);
}

TEST_F(GameControllerTest, TheLastMoveEndsTheMatchBeforeAnyPassOrSave) {
    // Black's last two checkers leave with its two dice, which would also end its turn and the
    // round: the end comes first, and nothing after it.
    GameController& gc = s.Start(2, SavedText(2, {{2, 24, 1}, {2, 23, 1}, {1, 5, 15}}, 0, 13));
    std::vector<int32_t> passes;
    int32_t reads = 0;
    std::vector<MatchOutcome> outcomes;
    gc.turnPassed.Add([&](int32_t next) { passes.push_back(next); });
    gc.diceRead.Add([&](const DiceRead&) { ++reads; });
    gc.matchEnded.Add([&](const MatchOutcome& o) {
        outcomes.push_back(o);
        EXPECT_EQ(gc.phase(), MatchPhase::GameOver);
    });
    s.Throw(1, 2);
    s.Move(5, 6);
    s.LoadDice(1, 2);
    s.Move(5, 7);
    // The capture starts after the human's turn has passed, so a pass line in it could only come
    // from the computer's turn.
    platform::log::Capture log;
    EXPECT_GT(FramesUntil([&] { return !outcomes.empty(); }), 0);
    // The extra time gives a late pass, throw or save the chance to show up.
    s.Seconds(10.0);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].winner, 2);
    EXPECT_EQ(outcomes[0].results.game_type, 2);
    EXPECT_THAT(passes, ElementsAre(2)) << "no pass after the last move";
    EXPECT_EQ(reads, 2) << "no throw after the end";
    EXPECT_EQ(gc.match().roundNumber, 2);
    EXPECT_EQ(s.SavedRows(2), 0);
    EXPECT_FALSE(log.Contains("NEXT PLAYER MOVE"));
    gc.Pause();
    EXPECT_EQ(gc.phase(), MatchPhase::GameOver) << "an ended match cannot be paused";
}

TEST_F(GameControllerTest, AWinningMoveLandsAndUnlocksBeforeTheMatchEnds) {
    // The second move comes 0.6 s after the first, before the first's look for the end: the
    // end still finds the last checker put down and the board open.
    GameController& gc = s.Start(2, SavedText(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13));
    int32_t ends = 0;
    gc.matchEnded.Add([&](const MatchOutcome& o) {
        ++ends;
        EXPECT_EQ(o.winner, 1);
        EXPECT_FALSE(gc.boardLocked());
        for (const ChipController* chip : gc.chips())
            EXPECT_FALSE(chip->isTaken) << "checker " << gc.record(*chip).id << " still in the air";
    });
    s.Throw(1, 2);
    s.Move(12, 0);
    s.Move(11, 0);
    s.Seconds(1.0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(gc.gameOverShowed());
}

// Each delay of a throw follows the player's speed: at 4x the computer's dice are read a
// quarter second after they are thrown, and are at rest in their display before its lift.
TEST_F(GameControllerTest, TheReadOfAThrowFollowsTheSpeed) {
    for (const int32_t speed : {1, 4}) {
        GameScene game;
        game.SetNumber("autoroll_off", 1);
        game.SetNumber("game_speed", static_cast<float>(speed));
        GameController& gc = game.Start(2, kMidGame);
        double thrownAt = -1.0;
        double readAt = -1.0;
        int32_t lifts = 0;
        gc.phaseChanged.Add([&](MatchPhase p) {
            if (p == MatchPhase::Reading && gc.match().currentPlayer == 2)
                thrownAt = game.world.time().time;
        });
        gc.diceRead.Add([&](const DiceRead& d) {
            if (d.player == 2) readAt = game.world.time().time;
        });
        gc.checkerTapped.Add([&](const CheckerTapped&) {
            if (gc.match().currentPlayer != 2) return;
            ++lifts;
            for (int i = 0; i < 2; ++i) {
                EXPECT_FALSE(gc.Dice(i)->object().GetComponent<ObjectsMovement>()->isMoving)
                    << "speed " << speed << ": the computer lifts before its dice are shown";
            }
        });
        game.Throw(1, 2);
        game.Move(16, 17);
        game.LoadDice(3, 4);
        game.Move(16, 18);
        game.FramesUntil([&] { return lifts > 0; });
        ASSERT_GE(thrownAt, 0.0);
        EXPECT_NEAR(readAt - thrownAt, pacing::kDiceRead / speed, 1.5 / 60) << "speed " << speed;
        EXPECT_GT(lifts, 0);
    }
}

}  // namespace
