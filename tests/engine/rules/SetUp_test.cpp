// The one set-up of a match, from the start position or a saved placement.
#include "engine/rules/SetUp.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/rules/Rules.h"

namespace rules {
namespace {

struct Checkers {
    std::deque<ChipData> records;
    std::vector<ChipData*> pointers;
    Checkers() {
        for (int32_t id = 1; id <= kChipsPerColor; ++id) {
            for (int32_t color : {2, 1}) {
                ChipData c;
                c.color = color;
                c.id = id;
                records.push_back(c);
                pointers.push_back(&records.back());
            }
        }
    }
};

TEST(SetUp, TheStartPositionAwaitsTheOpeningRollAndASavedOneGoesOnInRoundTwo) {
    MatchState s;
    s.gameTypeID = 2;
    Checkers start;
    readThrow(s, 6, 6);
    s.lesserMode = true;
    setUpMatch(s, start.pointers, MatchStart{});
    EXPECT_EQ(s.currentPlayer, 0);
    EXPECT_EQ(s.roundNumber, 1);
    EXPECT_TRUE(s.availableMoves.empty());
    EXPECT_FALSE(s.lesserMode);
    EXPECT_EQ(stackSize(s, headPoint(1)), 15u);
    EXPECT_EQ(stackSize(s, headPoint(2)), 15u);

    // Colour 2's first checker waits on its bar, its second is borne off, the rest on point 20.
    SavedGameData saved;
    for (int32_t k = 0; k < kChipsPerColor; ++k) {
        saved.color1.push_back({true, 13, 0});
        saved.color2.push_back({true, 20, mileageAt(1, 2, 20)});
    }
    saved.color2[0] = {true, kBarColor2, 5};
    saved.color2[1] = {false, bearOffColumn(1, 2), kBorneOff};
    MatchState resumed;
    Checkers again;
    setUpMatch(resumed, again.pointers, MatchStart{&saved, true, 2});
    EXPECT_EQ(resumed.currentPlayer, 2);
    EXPECT_EQ(resumed.roundNumber, 2);
    EXPECT_EQ(stackSize(resumed, kBarColor2), 1u);
    EXPECT_EQ(topChip(resumed, kBarColor2)->mileage, -1) << "a checker on a bar has mileage -1";
    EXPECT_EQ(stackSize(resumed, 20), 13u);
    EXPECT_EQ(checkersInGame(resumed, 2), 14);
    EXPECT_EQ(stackSize(resumed, 13), 15u);
    // Stacks keep the order the checkers were handed in: the last one given is on top.
    EXPECT_EQ(topChip(resumed, 13)->id, 15);

    // A saved text that could not be used: the start position, yet resumed.
    MatchState fallback;
    Checkers third;
    setUpMatch(fallback, third.pointers, MatchStart{nullptr, true, 1});
    EXPECT_EQ(fallback.currentPlayer, 1);
    EXPECT_EQ(fallback.roundNumber, 2);
    EXPECT_EQ(checkersInGame(fallback, 1) + checkersInGame(fallback, 2), 30);
}

}  // namespace
}  // namespace rules
