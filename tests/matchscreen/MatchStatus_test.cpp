// What the game screen says and counts while a match is played: the status line in each phase,
// the reasons a checker may not move, the dice panel and both pip counts.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "content/game/SinglePlayerScene.h"
#include "engine/GameController.h"
#include "matchscreen/MatchStatus.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "tests/content/game/GameScene.h"

namespace singleplayer {
namespace {

using testing::GameScene;
using testing::SavedText;

MatchStatus& Status(GameScene& s) {
    return *s.world.Find("GameHUD")->GetComponent<MatchStatus>();
}

struct MatchStatusTest : ::testing::Test {
    GameScene s;
    void SetUp() override {
        platform::SeedRunRandom(3);
        s.SetNumber("autoroll_off", 1);
    }
    std::string Line() { return Status(s).statusText(); }
    std::string Dice() { return Status(s).diceText(); }
    std::string Label(const char* name) {
        return s.world.Find(name)->GetComponent<platform::ui::Text>()->text;
    }
};

TEST_F(MatchStatusTest, BothStartsCountTheirPips) {
    const std::pair<int32_t, const char*> starts[] = {{1, "167"}, {2, "360"}};
    for (const auto& [type, pips] : starts) {
        GameScene fresh;
        fresh.Start(type);
        fresh.Frames(2);
        EXPECT_EQ(fresh.world.Find("PlayerPips")->GetComponent<platform::ui::Text>()->text,
                  std::string("You: ") + pips);
        EXPECT_EQ(fresh.world.Find("ComputerPips")->GetComponent<platform::ui::Text>()->text,
                  std::string("Computer: ") + pips);
    }
}

TEST_F(MatchStatusTest, TheOpeningThenEachPhaseOfAHumanTurn) {
    s.SetNumber("autoroll_off", 0);
    s.Start(1);
    const std::string opening = "Opening roll, you throw for both: the higher die starts";
    EXPECT_EQ(Line(), opening);
    s.LoadDice(2, 5);
    // The opening's dice roll, and no side has the turn yet.
    s.Seconds(2.5);
    EXPECT_EQ(Status(s).statusText(), opening);
    s.Seconds(0.7);
    EXPECT_EQ(Line(), "You start: 5 against 2");
    s.Seconds(3.0);
    EXPECT_EQ(Line(), "Your move") << "the throw was automatic";

    // A resumed match waits for the player's throw, and nothing of an earlier throw shows.
    GameScene game;
    game.SetNumber("autoroll_off", 1);
    GameController& gc = game.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
    game.Frames(5);
    EXPECT_EQ(Status(game).statusText(), "Match resumed");
    game.Seconds(3.1);
    EXPECT_EQ(Status(game).statusText(), "Your turn: throw the dice");
    EXPECT_EQ(Status(game).diceText(), "Throw");
    game.Throw(3, 1);
    EXPECT_EQ(Status(game).statusText(), "Your move");
    EXPECT_EQ(Status(game).diceText(), "3  1");
    game.Move(24, 3);
    EXPECT_EQ(Status(game).diceText(), "<color=#6F685B>3</color>  1") << "the used die dims";
    (void)gc;
}

TEST_F(MatchStatusTest, ADoubleShowsItsFourMovesAndTheyDimOneByOne) {
    s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
    s.Throw(2, 2);
    EXPECT_EQ(Dice(), "2  2  2  2");
    s.Move(13, 15);
    EXPECT_EQ(Dice(), "<color=#6F685B>2</color>  2  2  2");
}

TEST_F(MatchStatusTest, ACheckerThatMayNotMoveSaysWhy) {
    // White waits on the bar: a checker on 24 is not lifted, and the line says why.
    s.Start(1, SavedText(1, {{1, 26, 1}, {1, 24, 14}, {2, 20, 15}}));
    s.Throw(3, 1);
    s.TapAt(24);
    EXPECT_EQ(Line(), "Enter your checker from the bar first");
    s.Seconds(3.2);
    EXPECT_EQ(Line(), "Your move") << "the note passes";
}

TEST(MatchStatusRefusals, ATapThatDoesNothingSaysWhy) {
    // White on 24 and 13, black on 12; the throw 3-1. `lift` is tapped first (0: none).
    struct Case {
        int32_t lift;
        int32_t tapped;
        const char* line;
    };
    const Case cases[] = {
        {0, 12, "Those are the computer's checkers"},
        {0, 5, "There is no checker of yours on that point"},
        {24, 10, "That point is not a move of this checker"},
        {24, 12, "That point is not a move of this checker"},
        // Another own point lifts that checker instead: nothing to explain.
        {24, 13, "Your move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lift) + " then " + std::to_string(c.tapped));
        platform::SeedRunRandom(3);
        GameScene s;
        s.SetNumber("autoroll_off", 1);
        s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 12, 15}}));
        s.Seconds(3.1);
        // Before the throw a tap is not refused: the line asks for the throw.
        s.TapAt(12);
        EXPECT_EQ(Status(s).statusText(), "Your turn: throw the dice");
        s.Throw(3, 1);
        if (c.lift) s.TapAt(c.lift);
        s.TapAt(c.tapped);
        EXPECT_EQ(Status(s).statusText(), c.line);
        EXPECT_TRUE(s.scriptErrors.empty());
    }
}

TEST_F(MatchStatusTest, AThrowWithoutAMovePassesTheTurnAndSaysSo) {
    // Both of white's dice land on black's closed points.
    GameController& gc = s.Start(1, SavedText(1, {{1, 26, 1},
                                                  {1, 13, 14},
                                                  {2, 1, 2},
                                                  {2, 2, 2},
                                                  {2, 3, 2},
                                                  {2, 4, 2},
                                                  {2, 5, 2},
                                                  {2, 6, 2},
                                                  {2, 18, 3}}));
    s.Throw(6, 6);
    s.Frames(5);
    EXPECT_EQ(gc.match().currentPlayer, 2);
    EXPECT_EQ(Line(), "No move possible, the turn passes");
}

TEST_F(MatchStatusTest, PipsFollowAHitAndABearOff) {
    GameController& gc =
        s.Start(1, SavedText(1, {{1, 24, 2}, {1, 13, 13}, {2, 3, 1}, {2, 12, 14}}));
    s.Frames(2);
    auto number = [&](const char* name) {
        const std::string text = Label(name);
        return std::stoi(text.substr(text.find(':') + 1));
    };
    const int you = number("PlayerPips"), computer = number("ComputerPips");
    s.Throw(3, 6);
    s.Move(24, 3);
    EXPECT_EQ(number("PlayerPips"), you - 3);
    // Black's lone checker on 3 was 15 pips from home; from the bar it is 25.
    EXPECT_EQ(number("ComputerPips"), computer + 10);
    (void)gc;

    GameScene end;
    end.SetNumber("autoroll_off", 1);
    end.Start(2, SavedText(2, {{1, 12, 1}, {1, 10, 11}, {2, 20, 15}}, 3));
    end.Frames(2);
    const std::string before =
        end.world.Find("PlayerPips")->GetComponent<platform::ui::Text>()->text;
    end.Throw(1, 1);
    end.Move(12, 0);
    const std::string after =
        end.world.Find("PlayerPips")->GetComponent<platform::ui::Text>()->text;
    EXPECT_EQ(std::stoi(before.substr(4)) - 1, std::stoi(after.substr(4)))
        << before << " " << after;
}

}  // namespace
}  // namespace singleplayer
