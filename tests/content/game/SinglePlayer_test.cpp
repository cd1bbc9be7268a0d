#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/GameHUD.h"
#include "engine/OwnedMatch.h"
#include "engine/PlayerData.h"
#include "engine/Rules.h"
#include "engine/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Highlight.h"
#include "platform/ui/Text.h"
#include "tests/content/game/GameScene.h"
#include "util/UNIXTime.h"

namespace singleplayer {
namespace {

using rules::OwnedMatch;
using ::testing::ElementsAre;
using testing::GameScene;

// A saved text of a position: the groups on the board, and borne-off checkers per colour.
std::string Saved(int32_t type, std::initializer_list<OwnedMatch::Group> groups, int32_t off1 = 0,
                  int32_t off2 = 0, float gameTime = 0.0f, int32_t drops = 0) {
    OwnedMatch m(type, groups);
    m.BearOff(1, off1);
    m.BearOff(2, off2);
    std::vector<const ChipData*> chips;
    for (const ChipData& c : m.chips)
        chips.push_back(&c);
    return rules::savedGameText(gameTime, drops, chips);
}

// A throw for player 1 as readDices leaves it, without the dice's physics.
void SetThrow(GameController& gc, int32_t player, int32_t d1, int32_t d2) {
    gc.currentPlayer = player;
    gc.diceValue1 = d1;
    gc.diceValue2 = d2;
    gc.availableMoves = {d1, d2};
    if (d1 == d2) gc.availableMoves = {d1, d2, d1, d2};
    gc.lesserMode = false;
    gc.headMoves = 0;
    gc.takeAvailable = true;
}

void TapAt(GameScene& s, int32_t position) {
    s.world.input().InjectTap(ScreenPointOf(s.world, position));
    s.Frames(2);
}

struct GameSceneTest : ::testing::Test {
    GameScene s;
    void SetUp() override {
        platform::SeedRunRandom(11);
        s.SetNumber("autoroll_off", 1);
    }
};

TEST_F(GameSceneTest, SetUpHonoursTheSceneContractAndPlacesTheStartPosition) {
    GameController& gc = s.Start(2);
    ASSERT_EQ(gc.Columns.size(), 14u) << "index = column, element 0 repeats column 1";
    EXPECT_EQ(gc.Columns[0], gc.Columns[1]);
    EXPECT_EQ(gc.Columns[13]->name(), "Column13");
    EXPECT_EQ(gc.Columns[13]->layer(), 8);
    ASSERT_EQ(gc.ColumnSelectors.size(), 25u);
    EXPECT_FALSE(gc.ColumnSelectors[24]->activeSelf());
    EXPECT_EQ(s.world.Find("side-glow")->layer(), 8);
    ASSERT_EQ(gc.chips().size(), 30u);
    EXPECT_EQ(gc.layerMaskColumns, 256);

    ASSERT_EQ(gc.GameColumns[13].size(), 15u);
    ASSERT_EQ(gc.GameColumns[1].size(), 15u);
    EXPECT_EQ(rules::topColor(gc, 13), 1);
    // The sixth checker of a point starts a second row, raised by extraZ at the first slot.
    const glm::vec3 first =
        static_cast<ChipController*>(gc.GameColumns[13][0])->object().Position();
    const glm::vec3 sixth =
        static_cast<ChipController*>(gc.GameColumns[13][5])->object().Position();
    EXPECT_NEAR(sixth.y - first.y, gc.extraZ, 1e-5);
    EXPECT_NEAR(sixth.z, first.z, 1e-5);
    // Points 1...12 stack from the near end, 13...24 from the far end of a column.
    EXPECT_LT(static_cast<ChipController*>(gc.GameColumns[1][0])->object().Position().z, 0.0f);
    EXPECT_GT(first.z, 0.0f);

    EXPECT_EQ(gc.currentPlayer, 0) << "a new match opens with the opening roll";
    EXPECT_EQ(s.Games(2), 1);
    EXPECT_FALSE(gc.autoDropDice);
}

TEST_F(GameSceneTest, OpeningRollDecidesTheStarterAndItsValuesAreNotPlayed) {
    s.SetNumber("autoroll_off", 0);
    GameController& gc = s.Start(1);
    s.Seconds(1.9);
    EXPECT_TRUE(gc.availableMoves.empty()) << "the opening throw comes 2 s after set-up";
    for (int i = 0; i < 20 * 60 && gc.currentPlayer == 0; ++i)
        s.Frames(1);
    ASSERT_NE(gc.currentPlayer, 0);
    EXPECT_EQ(gc.diceDrops, 0) << "the opening roll is not a throw of player 1";
    EXPECT_FALSE(gc.takeAvailable);
    EXPECT_TRUE(gc.availableMoves.empty());
    DiceController* winner = gc.Dice(gc.currentPlayer == 1 ? 1 : 0);
    EXPECT_TRUE(winner->highlight()->highlighted);
    EXPECT_FLOAT_EQ(winner->highlight()->innerGlow, 2.0f);
}

TEST_F(GameSceneTest, TurnCycleKeepsItsPacing) {
    // A resumed match: player 1 throws first, by request. Black has a checker on its bar.
    GameController& gc = s.Start(1, Saved(1, {{1, 24, 2},
                                              {1, 13, 5},
                                              {1, 8, 3},
                                              {1, 6, 5},
                                              {2, 25, 1},
                                              {2, 1, 2},
                                              {2, 12, 5},
                                              {2, 17, 3},
                                              {2, 19, 4}}));
    ASSERT_EQ(gc.currentPlayer, 1);
    ASSERT_EQ(gc.roundNumber, 2);
    EXPECT_EQ(s.Games(1), 0) << "a resumed match is not counted again";

    gc.dropDicesButton(true);
    EXPECT_EQ(gc.diceDrops, 1);
    s.Seconds(0.95);
    EXPECT_TRUE(gc.availableMoves.empty());
    s.Seconds(0.1);
    ASSERT_FALSE(gc.availableMoves.empty()) << "the dice are read 1 s after the throw";
    for (int32_t v : gc.availableMoves) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
    }
    EXPECT_EQ(gc.gameHUD->diceValue1->text, std::to_string(gc.diceValue1));

    // The computer enters from its bar with single dice only, so a die is left after its first
    // move: the move 0.5 s after the choice, the next choice 1 s + 1 s after the move.
    s.Seconds(1.0);
    SetThrow(gc, 2, 2, 3);
    gc.checkAllMoves();
    ASSERT_NE(gc.selectedChip, nullptr);
    EXPECT_EQ(gc.selectedChip->chipPosition, rules::kBarColor2);
    ASSERT_TRUE(gc.currentAutoMove.has_value());
    ChipController* lifted = gc.selectedChip;

    // Taps during the computer's turn are not the computer's: they change nothing.
    platform::log::Capture log;
    TapAt(s, 12);
    EXPECT_EQ(gc.selectedChip, lifted);
    EXPECT_FALSE(log.Contains("NAME: "));

    s.Seconds(0.4);
    EXPECT_TRUE(gc.currentAutoMove.has_value());
    s.Seconds(0.1);
    EXPECT_FALSE(gc.currentAutoMove.has_value()) << "moveAuto 0.5 s after the choice";
    EXPECT_TRUE(gc.boardLocked);
    EXPECT_NE(lifted->chipPosition, rules::kBarColor2);
    s.Seconds(0.65);
    EXPECT_FALSE(gc.boardLocked);
    EXPECT_EQ(gc.selectedChip, nullptr);
    s.Seconds(1.3);
    EXPECT_EQ(gc.selectedChip, nullptr);
    s.Seconds(0.1);
    EXPECT_NE(gc.selectedChip, nullptr) << "the next choice 2 s after the move";
}

TEST_F(GameSceneTest, TapsMeanPointsByScreenHalf) {
    struct Case {
        int32_t column;
        float height;
        int32_t position;
    };
    const Case cases[] = {{5, 0.3f, 5},   {5, 0.7f, 20},  {13, 0.2f, 25},
                          {13, 0.8f, 26}, {12, 0.5f, 13}, {1, 0.49f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GameController::TapPosition(c.column, c.height), c.position) << c.column;

    // The real camera: the near and far halves of column 5 are points 5 and 20.
    GameController& gc = s.Start(1, Saved(1, {{1, 5, 3}, {1, 20, 2}, {1, 13, 10}, {2, 1, 15}}));
    SetThrow(gc, 1, 3, 1);
    platform::log::Capture log;
    TapAt(s, 20);
    EXPECT_TRUE(log.Contains("NAME: Column5"));
    ASSERT_NE(gc.selectedChip, nullptr);
    EXPECT_EQ(gc.selectedChip->chipPosition, 20);
    TapAt(s, 20);
    EXPECT_EQ(gc.selectedChip, nullptr) << "tapping the lifted checker's point puts it down";
    TapAt(s, 5);
    ASSERT_NE(gc.selectedChip, nullptr);
    EXPECT_EQ(gc.selectedChip->chipPosition, 5);
    EXPECT_THAT(gc.availableColums, ElementsAre(8, 6, 9));
    EXPECT_TRUE(gc.ColumnSelectors[8]->activeSelf());

    // Another own point that is no target: this checker goes down, that one is lifted 0.2 s on.
    TapAt(s, 13);
    EXPECT_EQ(gc.selectedChip, nullptr);
    EXPECT_FALSE(gc.ColumnSelectors[8]->activeSelf());
    s.Seconds(0.2);
    ASSERT_NE(gc.selectedChip, nullptr);
    EXPECT_EQ(gc.selectedChip->chipPosition, 13);
}

TEST_F(GameSceneTest, AHitCheckerFliesToItsBar) {
    GameController& gc = s.Start(1, Saved(1, {{1, 24, 2}, {1, 13, 13}, {2, 3, 1}, {2, 12, 14}}));
    SetThrow(gc, 1, 3, 6);
    ChipController* victim = static_cast<ChipController*>(rules::topChip(gc, 3));
    ChipController* hitter = static_cast<ChipController*>(rules::topChip(gc, 24));
    TapAt(s, 24);
    TapAt(s, 3);
    s.Seconds(0.6);
    EXPECT_EQ(victim->chipPosition, rules::kBarColor2);
    EXPECT_EQ(victim->mileage, -1);
    EXPECT_EQ(rules::topChip(gc, rules::kBarColor2), victim);
    EXPECT_EQ(rules::topChip(gc, 3), hitter);
    const glm::vec3 bar = gc.StackPlace(rules::kBarColor2, 0);
    EXPECT_NEAR(glm::distance(victim->object().Position(), bar), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hitter->object().Position(), gc.StackPlace(3, 0)), 0.0f, 1e-4f);
    EXPECT_FALSE(victim->isTaken);
    EXPECT_THAT(gc.availableMoves, ElementsAre(0, 6));
}

TEST_F(GameSceneTest, BearingOffThroughTheSideAreaFillsTheTray) {
    GameController& gc = s.Start(2, Saved(2, {{1, 12, 1}, {1, 10, 11}, {2, 20, 15}}, 3));
    SetThrow(gc, 1, 1, 2);
    ChipController* chip = static_cast<ChipController*>(rules::topChip(gc, 12));
    TapAt(s, 12);
    EXPECT_TRUE(gc.escapeAvailable);
    EXPECT_TRUE(gc.HouseZones[1]->activeSelf());
    // While the board is locked the tap does nothing, and the checker stays in the game.
    gc.boardLocked = true;
    TapAt(s, 0);
    EXPECT_TRUE(chip->in_game);
    EXPECT_EQ(rules::topChip(gc, 12), chip);
    gc.boardLocked = false;
    TapAt(s, 0);
    s.Seconds(0.6);
    EXPECT_FALSE(chip->in_game);
    EXPECT_EQ(chip->mileage, rules::kBorneOff);
    EXPECT_TRUE(gc.GameColumns[12].empty());
    EXPECT_NEAR(glm::distance(chip->object().Position(), gc.TrayPlace(1, 3)), 0.0f, 1e-4f)
        << "next to the three borne off before it";
    EXPECT_FALSE(gc.HouseZones[1]->activeSelf());
}

TEST_F(GameSceneTest, TheRoundEndSavesTheBoardAndTheNextStartRestoresIt) {
    const std::string text =
        Saved(1, {{1, 26, 1}, {1, 8, 12}, {2, 18, 10}, {2, 25, 1}, {2, 1, 4}}, 2, 0, 95.0f, 7);
    GameController& gc = s.Start(1, text);
    EXPECT_EQ(gc.diceDrops, 7);
    EXPECT_FLOAT_EQ(gc.gameTime, 95.0f + 1.0f / 60.0f);
    EXPECT_EQ(rules::topColor(gc, 26), 1);
    gc.currentPlayer = 2;
    gc.noMoreMoves();
    EXPECT_EQ(gc.currentPlayer, 1);
    EXPECT_EQ(gc.roundNumber, 3);

    const auto rows = s.metrics->GetTableData<MetricsTypes::SavedGames>();
    ASSERT_EQ(rows.size(), 1u);
    const std::string saved = rows[0]->game_data.value_or("");
    std::vector<const ChipData*> chips(gc.chips().begin(), gc.chips().end());
    EXPECT_EQ(saved, rules::savedGameText(gc.gameTime, gc.diceDrops, chips));
    EXPECT_EQ(saved.rfind("{\"gameTime\":\"95\", \"dicesDrop\":\"7\",\"chipPosition\":[[", 0), 0u);
    const rules::SavedGameParse parsed = rules::parseSavedGame(saved, 1);
    ASSERT_TRUE(parsed.data) << parsed.error;

    std::vector<std::array<int32_t, 4>> before;
    for (const ChipController* c : gc.chips())
        before.push_back({c->color, c->chipPosition, c->mileage, c->in_game ? 1 : 0});
    GameController& again = s.Start(1);
    std::vector<std::array<int32_t, 4>> after;
    for (const ChipController* c : again.chips())
        after.push_back({c->color, c->chipPosition, c->mileage, c->in_game ? 1 : 0});
    EXPECT_EQ(after, before);
    EXPECT_EQ(again.currentPlayer, 1);
    EXPECT_EQ(again.roundNumber, 2);
    EXPECT_EQ(s.Games(1), 0);
    // The bar checker lies on the bar column's far end, the borne-off ones in their tray.
    const ChipController* barChip = static_cast<ChipController*>(rules::topChip(again, 26));
    EXPECT_NEAR(glm::distance(barChip->object().Position(), again.StackPlace(26, 0)), 0.0f, 1e-4f);
}

TEST_F(GameSceneTest, AnUnusableSavedTextStartsAfreshYetCountsAsResumed) {
    platform::log::Capture log;
    GameController& gc = s.Start(2, "{\"gameTime\":\"12\", \"chipPosition\":[[1, 27, 0, 1]]}");
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find("Saved game of type 2 ignored") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(gc.GameColumns[13].size(), 15u);
    EXPECT_EQ(gc.GameColumns[1].size(), 15u);
    EXPECT_EQ(gc.currentPlayer, 1);
    EXPECT_EQ(gc.roundNumber, 2);
    EXPECT_EQ(gc.diceDrops, 0);
    EXPECT_EQ(s.Games(2), 0);
    for (const ChipController* c : gc.chips())
        EXPECT_TRUE(c->in_game);
}

TEST_F(GameSceneTest, AHumanWinIsRecordedOnceWithTheDayCounters) {
    // 31 December 2027, noon UTC: a day code above 2^24 that a float cannot hold exactly.
    Korvi::Utils::UNIXTime::ScopedClock clock(1830254400);
    const std::string lastTwo = Saved(2, {{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13);
    auto winOnce = [&] {
        GameController& gc = s.Start(2, lastTwo);
        SetThrow(gc, 1, 1, 2);
        TapAt(s, 12);
        TapAt(s, 0);
        s.Seconds(0.62);
        TapAt(s, 11);
        TapAt(s, 0);
        s.Seconds(1.5);
        EXPECT_TRUE(gc.gameOverShowed);
    };
    platform::log::Capture log;
    winOnce();
    EXPECT_TRUE(log.Contains("GAME OVER! WINNER: 1"));
    EXPECT_EQ(s.Wins(2), 1) << "two checks after the last two moves count one win";
    EXPECT_EQ(s.Games(2), 1);
    EXPECT_FLOAT_EQ(s.Number("wins"), 1.0f);
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 1.0f);
    auto dayCode = [] {
        const auto now = Korvi::Utils::UNIXTime::Today();
        return static_cast<float>(now.day() * 1000000 + now.month() * 10000 + now.year());
    };
    EXPECT_FLOAT_EQ(s.Number("last_win_date"), dayCode());
    EXPECT_EQ(s.SavedRows(2), 0);
    ASSERT_TRUE(s.player->lastGameResults);
    EXPECT_EQ(s.player->lastGameResults->game_chips, 15);
    EXPECT_EQ(s.player->lastGameResults->game_type, 2);

    winOnce();
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 2.0f) << "a second win on the same day";
    EXPECT_FLOAT_EQ(s.Number("wins"), 2.0f);
    clock.Advance(86400);
    winOnce();
    EXPECT_FLOAT_EQ(s.Number("today_wins"), 1.0f) << "the first win of a new day";
    EXPECT_FLOAT_EQ(s.Number("last_win_date"), dayCode());
    EXPECT_EQ(s.Wins(2), 3);
}

TEST_F(GameSceneTest, AComputerWinRecordsOnlyTheResultAndIsNotSavedAgain) {
    GameController& gc = s.Start(2, Saved(2, {{2, 24, 1}, {1, 5, 15}}, 0, 14));
    SetThrow(gc, 2, 3, 5);
    gc.checkAllMoves();
    s.Seconds(0.5 + 0.9);
    EXPECT_TRUE(gc.gameOverShowed);
    EXPECT_EQ(s.Wins(2), 0);
    EXPECT_FLOAT_EQ(s.Number("wins"), 0.0f);
    EXPECT_EQ(s.SavedRows(2), 0);
    ASSERT_TRUE(s.player->lastGameResults);
    EXPECT_EQ(s.player->lastGameResults->game_chips, 15);
    s.Seconds(5.0);
    EXPECT_EQ(s.SavedRows(2), 0) << "the ended match's later steps do not save it again";
}

}  // namespace
}  // namespace singleplayer
