/*
 * Checks how the computer picks a move: computerCandidates lists moves under numbered rules,
 * finalists narrows the list, and pickFinalist draws one at random. The tests set up a position
 * and a throw, then compare rule numbers and lengths, mostly in exact order. Listing candidates
 * can also change the match, since it turns on lesserMode when only the lesser rule gives a move.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/rules/Opponent.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace rules {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// (rule, length) of each candidate, for compact expectations.
std::vector<std::pair<int32_t, int32_t>> rulesAndLengths(const std::vector<MoveVariant>& list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const MoveVariant& v : list)
        out.emplace_back(v.ruleNumber, v.moveLength);
    return out;
}

TEST(Opponent, LongOpeningThreeFiveThinsTheHeadRules) {
    OwnedMatch m(2);
    m.SetStart();
    m.Throw(2, 3, 5);
    const std::vector<MoveVariant> candidates = computerCandidates(m.state);
    std::vector<MoveVariant> headRules;
    for (const MoveVariant& v : candidates) {
        if (v.ruleNumber == 11 || v.ruleNumber == 13 || v.ruleNumber == 32) headRules.push_back(v);
    }
    // The lengths are those of the 3, the 5 and both dice together.
    EXPECT_THAT(rulesAndLengths(headRules),
                ElementsAre(Pair(13, 3), Pair(11, 5), Pair(13, 5), Pair(32, 5), Pair(11, 8),
                            Pair(13, 8), Pair(32, 8)))
        << "rule 11 and rule 32 each lose their shortest candidate";
    // Rule 32 drops out, while rules 11 and 13 both stay for the draw.
    EXPECT_THAT(rulesAndLengths(finalists(candidates)),
                ElementsAre(Pair(13, 3), Pair(11, 5), Pair(13, 5), Pair(11, 8), Pair(13, 8)));
}

TEST(Opponent, LongBearOffPrefersTheShorterMove) {
    OwnedMatch m(2, {{2, 21, 1}, {2, 23, 1}, {1, 10, 15}});
    // Both dice bear a checker off exactly, the 4 from 21 and the 2 from 23.
    m.Throw(2, 4, 2);
    const std::vector<MoveVariant> best = finalists(computerCandidates(m.state));
    ASSERT_EQ(best.size(), 1u);
    EXPECT_EQ(best[0].ruleNumber, 12);
    EXPECT_EQ(best[0].startPosition, 23);
    EXPECT_EQ(best[0].endPosition, 1);
}

TEST(Opponent, OnlyTheLesserRuleLeftGivesBearOffRules) {
    OwnedMatch m(2, {{2, 22, 1}, {1, 10, 15}});
    m.BearOff(2, 14);
    m.Throw(2, 6, 5);
    const std::vector<MoveVariant> candidates = computerCandidates(m.state);
    EXPECT_TRUE(m.state.lesserMode);
    EXPECT_EQ(m.state.lesserDiceIndex, 2) << "the 5 is the smallest die that suffices";
    // The length is the 3 points the checker still has to go, not the 5 it spends.
    EXPECT_THAT(rulesAndLengths(candidates), ElementsAre(Pair(11, 3), Pair(12, 3)));

    ChipData& chip = *topChip(m.state, 22);
    // The targets are taken before the move because applyMove needs their record of which dice a
    // distance uses.
    const LiftTargets t = liftTargets(m.state, chip);
    applyMove(m.state, chip, candidates[0].endPosition, t.movesDetailed);
    EXPECT_EQ(chip.mileage, kBorneOff);
    EXPECT_FALSE(chip.in_game);
    EXPECT_THAT(m.state.availableMoves, ElementsAre(6, 0));
}

TEST(Opponent, NothingToMoveGivesNoCandidate) {
    // Black's entry points from the bar are all closed by white pairs.
    OwnedMatch m(1, {{2, 25, 1}, {2, 20, 2}});
    for (int32_t point = 7; point <= 12; ++point)
        m.Place(1, point, 2);
    // The 1 would enter on 12 and the 6 on 7, and the pair on 20 may not move instead.
    m.Throw(2, 1, 6);
    EXPECT_TRUE(computerCandidates(m.state).empty());
    EXPECT_FALSE(m.state.lesserMode);
}

TEST(Opponent, ClassicRulesFromTheBarAndOntoOccupiedPoints) {
    // Black enters from its bar: with a 2 onto its own pair on 11 (rule 21 needs a stack of
    // more than one on the start, so the lone bar checker gets rule 12 there).
    OwnedMatch m(1, {{2, 25, 1}, {2, 11, 2}, {1, 24, 2}});
    m.Throw(2, 2, 5);
    const std::vector<MoveVariant> candidates = computerCandidates(m.state);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const MoveVariant& v : candidates) {
        EXPECT_EQ(v.startPosition, 25) << "only the bar checker may move";
        seen.emplace(v.ruleNumber, v.endPosition);
    }
    // The 2 enters on 13 - 2 = 11 and the 5 on 13 - 5 = 8.
    EXPECT_TRUE(seen.count({12, 11}));
    EXPECT_TRUE(seen.count({81, 8}));
    EXPECT_THAT(rulesAndLengths(finalists(candidates)), ElementsAre(Pair(12, 2)));
}

TEST(Opponent, PickIsUniformAmongFinalists) {
    const std::vector<MoveVariant> three(3);
    platform::Random random(7);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i)
        ++counts[pickFinalist(three, random) - three.data()];
    // The standard deviation of a count is about 26, so 120 leaves more than four of them.
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 120);
    // An empty list gives null, which a caller has to check.
    EXPECT_EQ(pickFinalist({}, random), nullptr);
}

}  // namespace
}  // namespace rules
