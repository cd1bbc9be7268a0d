#include <gtest/gtest.h>

#include <algorithm>

#include "engine/rules/MatchCopy.h"
#include "engine/rules/MoveJudge.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"

namespace rules {
namespace {

// A search plays on its copy, copies the copy and refills it; the match it came from must never
// see any of that.
TEST(MatchCopy, PlaysOnCheckersOfItsOwnAndARefillForgetsThePlayBefore) {
    OwnedMatch match(1, {{1, 13, 2}, {1, 20, 1}, {2, 15, 1}, {2, 9, 3}});
    match.Throw(1, 2, 5);
    const std::string before = boardKey(match.state);

    MatchCopy copy(match.state);
    EXPECT_EQ(boardKey(copy.state), before);
    EXPECT_EQ(copy.state.availableMoves, match.state.availableMoves);
    const std::vector<Step> offered = boardSteps(copy.state);
    ASSERT_NE(std::ranges::find(offered, Step{13, 15}), offered.end());
    const MoveResult moved = playStep(copy.state, Step{13, 15});
    ASSERT_NE(moved.hit, nullptr) << "the fixture's move hits";
    EXPECT_EQ(boardKey(match.state), before);
    EXPECT_EQ(topColor(match.state, 15), 2);
    EXPECT_EQ(stackSize(match.state, kBarColor2), 0u);
    EXPECT_EQ(match.state.availableMoves, (std::vector<int32_t>{2, 5}));

    // A copy of the copy moves its own checkers, not the copy's.
    MatchCopy second(copy);
    const std::string afterOne = boardKey(copy.state);
    playStep(second.state, Step{15, 20});
    EXPECT_EQ(boardKey(copy.state), afterOne);
    for (const Stack& stack : second.state.GameColumns) {
        for (const ChipData* chip : stack) {
            for (const Stack& other : copy.state.GameColumns)
                EXPECT_EQ(std::find(other.begin(), other.end(), chip), other.end());
        }
    }

    copy.CopyFrom(match.state);
    EXPECT_EQ(boardKey(copy.state), before);
    EXPECT_EQ(copy.state.availableMoves, match.state.availableMoves);
}

}  // namespace
}  // namespace rules
