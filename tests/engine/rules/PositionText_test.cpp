/*
 * Checks the position text in both directions: a board gives the expected text, a text set up on a
 * board gives itself again, and a malformed text is refused with the reason. Slashes part the game
 * type and side to move, the 24 point counts and the two bar counts. Positive counts are checkers
 * of player 1, negative ones those of player 2.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/rules/OwnedMatch.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/Rules.h"

namespace rules {
namespace {

constexpr const char* kClassicStart = "C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0";

TEST(PositionText, StartPositionsReadAsTheRulesSetThemUp) {
    for (int32_t type : {1, 2}) {
        OwnedMatch m(type);
        m.SetStart();
        // The side to move is part of the text, so it is fixed here to get the 1 in C1 and L1.
        m.state.currentPlayer = 1;
        const std::string text = positionText(m.state);
        EXPECT_EQ(text, type == 1 ? kClassicStart
                                  : "L1/0,0,0,0,0,0,0,0,0,0,0,-15,0,0,0,0,0,0,0,0,0,0,0,15/0,0");
        // Read back and set up again, the board holds the same checkers on the same points.
        const PositionParse parsed = parsePositionText(text);
        ASSERT_TRUE(parsed.position) << parsed.error;
        OwnedMatch again(type);
        setUp(*parsed.position, again);
        EXPECT_EQ(positionText(again.state), text);
        for (int32_t p = 1; p < kPositions; ++p) {
            EXPECT_EQ(stackSize(again.state, p), stackSize(m.state, p)) << p;
            EXPECT_EQ(topColor(again.state, p), topColor(m.state, p)) << p;
            if (ChipData* chip = topChip(again.state, p)) {
                // The text holds no mileage, so setUp has to derive it from the point where the
                // checker stands.
                EXPECT_EQ(chip->mileage, topChip(m.state, p)->mileage) << p;
            }
        }
    }
}

TEST(PositionText, BarsBorneOffAndTheSideToMoveRoundTrip) {
    const std::string text = "C2/-2,0,0,0,0,4,0,3,0,0,0,-4,5,0,0,0,-3,0,-4,0,0,0,0,0/1,2";
    const PositionParse parsed = parsePositionText(text);
    ASSERT_TRUE(parsed.position) << parsed.error;
    OwnedMatch m(1);
    setUp(*parsed.position, m);
    EXPECT_EQ(m.state.currentPlayer, 2);
    EXPECT_EQ(stackSize(m.state, barOf(1)), 1u);
    EXPECT_EQ(topChip(m.state, barOf(2))->mileage, -1);
    // 13 of the player's checkers are on the board or the bar, so two are off.
    EXPECT_EQ(checkersInGame(m.state, 1), 13);
    // Player 2 has 13 checkers on the points and 2 on the bar, so 28 are in the game; the list
    // still holds all 30, with the two borne off.
    EXPECT_EQ(m.chips.size(), 30u);
    EXPECT_EQ(positionText(m.state), text);
}

TEST(PositionText, RefusesTextsThatAreNoPosition) {
    // Each row pairs a text with a part of the message it has to cause. In the "more than 15" row
    // player 1 has 5 + 3 + 5 + 3 = 16 checkers; the L1 row has one on a bar, which the long game
    // does not allow.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "three parts"},
        {"X1/0,0,0,0,0,0,0,0,0,0,0,-15,0,0,0,0,0,0,0,0,0,0,0,15/0,0", "C (classic) or L"},
        {"C3/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0", "side to move"},
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0/0,0", "24 point counts"},
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,x/0,0", "not a count"},
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,3/0,0", "more than 15"},
        {"C1/-2,0,0,0,0,0,0,0,0,0,0,-5,0,0,0,0,-3,0,-5,0,0,0,0,0/0,0", "no checker left"},
        {"L1/0,0,0,0,0,0,0,0,0,0,0,-14,0,0,0,0,0,0,0,0,0,0,0,15/0,1", "no checker on a bar"},
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0", "two bar counts"},
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,-1", "not a count"},
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0/", "three parts"},
    };
    for (const auto& c : cases) {
        const PositionParse parsed = parsePositionText(c.text);
        EXPECT_FALSE(parsed.position) << c.text;
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << c.text << ": " << parsed.error;
    }
}

}  // namespace
}  // namespace rules
