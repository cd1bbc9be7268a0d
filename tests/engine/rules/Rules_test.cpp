/*
 * Checks the move rules on small hand-built boards, in game type 1 (classic) and type 2 (the long
 * variant), then on 400 random ones checks that the move list, the lift targets and the computer's
 * candidates agree. A test places checkers in an OwnedMatch, sets the dice with Throw, then
 * queries m.state or plays a move on it. Before a move is played, liftTargets runs, since its
 * movesDetailed tells applyMove which dice the distance costs; a spent die becomes 0 in
 * availableMoves. White's path runs from 13 to 24 and on from 1 to 12, so 13 also serves as its
 * bear-off column.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/rules/Opponent.h"
#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace rules {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Whether the top checker of `from` may move to `to`.
bool canMove(const OwnedMatch& m, int32_t from, int32_t to) {
    return checkAvailability(m.state, topChip(m.state, from), to);
}

TEST(Rules, WithoutALiftedCheckerNothingIsAvailable) {
    OwnedMatch m(1);
    m.SetStart();
    m.Throw(1, 3, 1);
    // The same target is refused without a checker and allowed for the one on 24, so the refusal
    // comes from the null pointer and not from the board or the dice.
    EXPECT_FALSE(checkAvailability(m.state, nullptr, 3));
    EXPECT_TRUE(canMove(m, 24, 3));
}

TEST(Rules, HeadRuleLetsOneCheckerLeaveExceptForFirstRoundDoubles) {
    struct Case {
        int32_t die1, die2, round;
        bool secondLeaves;
    };
    const Case cases[] = {
        {6, 6, 1, true},  {4, 4, 1, true},  {3, 3, 1, true},  {5, 5, 1, false},
        {2, 2, 1, false}, {6, 5, 1, false}, {6, 6, 2, false}, {3, 3, 3, false},
    };
    for (const Case& c : cases) {
        OwnedMatch m(2, {{1, 13, 15}, {2, 1, 15}});
        m.Throw(1, c.die1, c.die2);
        m.state.roundNumber = c.round;
        const int32_t target = stepTarget(2, 1, 13, c.die1);
        EXPECT_TRUE(canMove(m, 13, target)) << "the first checker always leaves";
        // Set by hand instead of playing the first move: no die is spent, so the second question
        // differs from the first only in the head count.
        m.state.headMoves = 1;
        EXPECT_EQ(canMove(m, 13, target), c.secondLeaves)
            << c.die1 << "-" << c.die2 << " in round " << c.round;
    }
}

TEST(Rules, HeadRuleConcernsOnlyTheMoversOwnHead) {
    // A white checker on point 1 (black's head) moves freely after a white left its head.
    OwnedMatch m(2, {{1, 13, 14}, {1, 1, 1}, {2, 5, 15}});
    m.Throw(1, 5, 2);
    m.state.headMoves = 1;
    // A 5 would reach the empty point 18, so only the spent head move can refuse it.
    EXPECT_FALSE(canMove(m, 13, 18));
    EXPECT_TRUE(canMove(m, 1, 3));
}

TEST(Rules, LongVariantBlockNeedsAnOpposingCheckerPastIt) {
    // White holds 15...18 and 20; a checker from 13 to 19 would make six in a row.
    auto position = [](int32_t blackPoint) {
        auto m = std::make_unique<OwnedMatch>(2);
        for (int32_t point : {15, 16, 17, 18, 20})
            m->Place(1, point, 2);
        m->Place(1, 13, 5);
        // All black checkers share one point, so that point alone decides whether any of them is
        // past the block.
        m->Place(2, blackPoint, 15);
        m->Throw(1, 6, 2);
        return m;
    };
    EXPECT_TRUE(canMove(*position(22), 13, 19)) << "black on 22 has passed the block";
    EXPECT_FALSE(canMove(*position(5), 13, 19)) << "black on 5 has not";
    // A 2 lands on 15, which white already holds; 19 stays empty, so the run still breaks between
    // 18 and 20.
    EXPECT_TRUE(canMove(*position(5), 13, 15)) << "a move that makes no block";
}

TEST(Rules, ClassicForbidsAnyRunOfSixExceptWhiteBearingOff) {
    // White holds 1...5; 24 -> 6 would complete 1...6.
    OwnedMatch run(1,
                   {{1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 4, 2}, {1, 5, 2}, {1, 24, 2}, {2, 20, 3}});
    run.Throw(1, 6, 3);
    EXPECT_FALSE(canMove(run, 24, 6));
    EXPECT_TRUE(canMove(run, 24, 3));

    // White home on 7...12 is already a run of six: bearing off is still allowed, a move
    // inside the home that keeps the run is not.
    OwnedMatch home(
        1, {{1, 7, 2}, {1, 8, 2}, {1, 9, 2}, {1, 10, 2}, {1, 11, 2}, {1, 12, 2}, {2, 20, 3}});
    // Twelve checkers are on the board, so three borne off complete white's fifteen.
    home.BearOff(1, 3);
    home.Throw(1, 6, 2);
    ASSERT_TRUE(readyToOut(home.state));
    // Point 7 is mileage 18, and a 6 brings it to 24, off the board. One checker stays on 7, so
    // the run still stands afterwards and the move is allowed all the same.
    EXPECT_TRUE(canMove(home, 7, 13));
    EXPECT_FALSE(canMove(home, 7, 9));
}

TEST(Rules, ClassicHitsALoneCheckerAndTwoCloseThePoint) {
    OwnedMatch lone(1, {{1, 24, 2}, {2, 3, 1}, {2, 12, 2}});
    lone.Throw(1, 3, 6);
    ASSERT_TRUE(canMove(lone, 24, 3));
    const LiftTargets targets = liftTargets(lone.state, *topChip(lone.state, 24));
    // Bound before the move, because afterwards the top of 24 is the other white checker.
    ChipData& mover = *topChip(lone.state, 24);
    ChipData* victim = applyMove(lone.state, mover, 3, targets.movesDetailed).hit;
    ASSERT_NE(victim, nullptr);
    EXPECT_EQ(victim->chipPosition, kBarColor2);
    EXPECT_EQ(victim->mileage, -1);
    EXPECT_EQ(topChip(lone.state, kBarColor2), victim);
    EXPECT_EQ(topChip(lone.state, 3), &mover);
    EXPECT_EQ(stackSize(lone.state, 3), 1u);
    // Point 24 is mileage 11 on white's path, and the 3 adds to it.
    EXPECT_EQ(mover.mileage, 14);
    EXPECT_THAT(lone.state.availableMoves, ElementsAre(0, 6));

    OwnedMatch pair(1, {{1, 24, 2}, {2, 3, 2}});
    pair.Throw(1, 3, 6);
    EXPECT_FALSE(canMove(pair, 24, 3));

    OwnedMatch longGame(2, {{1, 13, 2}, {2, 16, 1}});
    longGame.Throw(1, 3, 6);
    // One black checker is enough to close 16 here, where in the classic game it would be hit.
    EXPECT_FALSE(canMove(longGame, 13, 16)) << "the long variant never hits";
}

TEST(Rules, CombinedMoveNeedsOneOpenIntermediatePoint) {
    // White on 24 with 3-5: the intermediate points are 3 and 5, the target 8.
    OwnedMatch bothClosed(1, {{1, 24, 1}, {1, 12, 1}, {2, 3, 2}, {2, 5, 2}});
    bothClosed.Throw(1, 3, 5);
    EXPECT_FALSE(canMove(bothClosed, 24, 8));
    OwnedMatch oneOpen(1, {{1, 24, 1}, {1, 12, 1}, {2, 3, 2}});
    oneOpen.Throw(1, 3, 5);
    EXPECT_TRUE(canMove(oneOpen, 24, 8));
    // The 3 alone is missing because two black checkers close point 3; 8 is reached by playing the
    // 5 first.
    EXPECT_THAT(liftTargets(oneOpen.state, *topChip(oneOpen.state, 24)).availableColums,
                UnorderedElementsAre(5, 8));

    // A double needs every intermediate point open.
    OwnedMatch dbl(1, {{1, 24, 1}, {1, 12, 1}, {2, 4, 2}});
    dbl.Throw(1, 2, 2);
    // The first step of the double is open, so the refusals below come from point 4 and not from
    // the dice.
    EXPECT_TRUE(canMove(dbl, 24, 2));
    EXPECT_FALSE(canMove(dbl, 24, 6)) << "4 is closed on the way";
    EXPECT_FALSE(canMove(dbl, 24, 8));
}

TEST(Rules, BearingOffNeedsEveryCheckerHomeAndTheLesserRuleCountsALargerDie) {
    // A white checker on 9 has mileage 20: a 4 bears it off.
    OwnedMatch home(1, {{1, 9, 1}, {1, 11, 1}});
    home.BearOff(1, 13);
    home.Throw(1, 4, 1);
    EXPECT_TRUE(canMove(home, 9, 13));

    OwnedMatch away(1, {{1, 9, 1}, {1, 24, 1}});
    away.Throw(1, 4, 1);
    EXPECT_FALSE(canMove(away, 9, 13)) << "a checker on 24 is not home";

    // With 5-6 nothing moves regularly; the lesser rule lets the 5 bear the checker off.
    OwnedMatch lesser(1, {{1, 9, 1}});
    lesser.BearOff(1, 14);
    lesser.Throw(1, 5, 6);
    // The checker needs exactly 4 to leave, so both 5 and 6 overshoot and the regular list is
    // empty.
    EXPECT_TRUE(collectMoves(lesser.state).empty());
    EXPECT_TRUE(isMovesExists(lesser.state));
    EXPECT_FALSE(lesser.state.lesserMode) << "the question changes nothing";
    // Unlike isMovesExists, this call switches the state to the lesser rule, so it has to come
    // before the lift whose targets rely on that mode.
    EXPECT_TRUE(enterLesserMode(lesser.state));
    EXPECT_TRUE(lesser.state.lesserMode);
    ChipData& chip = *topChip(lesser.state, 9);
    const LiftTargets t = liftTargets(lesser.state, chip);
    // Dice are numbered from 1 here, so this is the 5; the 6 is still there after the move.
    EXPECT_EQ(t.lesserDiceIndex, 1);
    EXPECT_THAT(t.availableColums, ElementsAre(13));
    EXPECT_TRUE(t.escapeAvailable);
    applyMove(lesser.state, chip, 13, t.movesDetailed);
    EXPECT_EQ(chip.mileage, kBorneOff);
    EXPECT_FALSE(chip.in_game);
    EXPECT_EQ(stackSize(lesser.state, 9), 0u);
    // A borne-off checker must not join the stack on 13, which is also an ordinary point of the
    // board.
    EXPECT_EQ(stackSize(lesser.state, 13), 0u);
    EXPECT_THAT(lesser.state.availableMoves, ElementsAre(0, 6));
}

TEST(Rules, ACheckerOnTheBarMustEnterFirst) {
    // White on its bar; black holds 14 and 15, the entry points of a 2 and a 3.
    OwnedMatch blocked(1, {{1, 26, 1}, {1, 1, 2}, {2, 14, 2}, {2, 15, 2}});
    blocked.Throw(1, 2, 3);
    // From point 1 a 2 or a 3 would reach the empty 3 or 4, yet neither is listed while a checker
    // waits on the bar.
    EXPECT_TRUE(collectMoves(blocked.state).empty());
    EXPECT_FALSE(isMovesExists(blocked.state)) << "the checker on 1 may not move instead";

    OwnedMatch open(1, {{1, 26, 1}, {1, 1, 2}, {2, 14, 2}});
    open.Throw(1, 2, 3);
    const std::vector<MoveVariant> moves = collectMoves(open.state);
    // Entering with the 3 on 15 and going on with the 2 would end on the empty 17, but a checker
    // on the bar is offered single dice only.
    ASSERT_EQ(moves.size(), 1u) << "one single entry and no combined move";
    EXPECT_EQ(moves[0].startPosition, 26);
    EXPECT_EQ(moves[0].endPosition, 15);
    EXPECT_EQ(moves[0].detailed, "2");
    ChipData& barChip = *topChip(open.state, 26);
    const LiftTargets t = liftTargets(open.state, barChip);
    applyMove(open.state, barChip, 15, t.movesDetailed);
    EXPECT_EQ(barChip.mileage, 2) << "entering with a 3 gives mileage 3 - 1";
}

TEST(Rules, TargetsOfALiftedCheckerAndTheDiceEachUses) {
    OwnedMatch m(2, {{1, 13, 15}, {2, 1, 15}});
    m.Throw(1, 3, 5);
    ChipData& head = *topChip(m.state, 13);
    const LiftTargets t = liftTargets(m.state, head);
    EXPECT_THAT(t.availableColums, ElementsAre(16, 18, 21));
    // The key is the distance and the text names the dice by their place in the throw: "12" means
    // the first and the second die, not twelve.
    EXPECT_EQ(t.movesDetailed.at(3), "1");
    EXPECT_EQ(t.movesDetailed.at(5), "2");
    EXPECT_EQ(t.movesDetailed.at(8), "12");
    EXPECT_FALSE(t.escapeAvailable);

    applyMove(m.state, head, 21, t.movesDetailed);
    EXPECT_THAT(m.state.availableMoves, ElementsAre(0, 0));
    // One checker left the head, so this counts 1 although two dice were spent.
    EXPECT_EQ(m.state.headMoves, 1);
    EXPECT_EQ(head.mileage, 8);
    EXPECT_FALSE(isMovesExists(m.state));
}

TEST(Rules, DoubleUsesDiceInPairsFromTheFirstRemaining) {
    OwnedMatch m(1, {{1, 24, 2}, {2, 1, 2}});
    m.Throw(1, 2, 2);
    ChipData& chip = *topChip(m.state, 24);
    const LiftTargets t = liftTargets(m.state, chip);
    // A double gives four dice, so the checker can go one to four steps of 2.
    EXPECT_THAT(t.availableColums, ElementsAre(2, 4, 6, 8));
    applyMove(m.state, chip, 4, t.movesDetailed);
    EXPECT_THAT(m.state.availableMoves, ElementsAre(0, 0, 2, 2));
}

TEST(Rules, PositionMeasures) {
    OwnedMatch m(2, {{2, 1, 3}, {2, 4, 1}, {2, 9, 2}, {2, 14, 4}, {1, 2, 1}, {1, 10, 3}});
    // The measures look at the player to move; no throw is needed, as none of them is asked about
    // dice.
    m.state.currentPlayer = 2;
    EXPECT_TRUE(checkQuart(m.state, 1));
    EXPECT_EQ(countQuart(m.state, 1), 4);
    EXPECT_EQ(countQuart(m.state, 4), 0);
    EXPECT_EQ(getWorstMileage(m.state, false, false), 0);
    EXPECT_EQ(getWorstMileage(m.state, true, false), 0);
    EXPECT_EQ(getBestMileage(m.state, false, false), 13);
    EXPECT_EQ(getBestMileage(m.state, true, true), 13);
    EXPECT_EQ(getBestMileageInQuart(m.state, 2), 8);
    // Black has nothing in quarter 4, and the answer is 0, which is also the mileage of its point
    // 1; countQuart tells the two cases apart.
    EXPECT_EQ(getBestMileageInQuart(m.state, 4), 0);
    EXPECT_EQ(biggestColumn(m.state), 14);
    EXPECT_TRUE(isDominating(m.state, 1));
    EXPECT_FALSE(isDominating(m.state, 2)) << "two against three";
    // Dominating needs strictly more checkers than the opponent, so an empty quarter does not
    // count.
    EXPECT_FALSE(isDominating(m.state, 4)) << "none against none";
}

}  // namespace
}  // namespace rules

namespace rules {
namespace {

// A random position of the game type: 15 checkers a colour spread over points neither colour
// shares, a few borne off, and in type 1 now and then one on its bar.
void RandomPosition(OwnedMatch& m, platform::Random& rng) {
    const int32_t type = m.state.gameTypeID;
    for (int32_t color = 1; color <= 2; ++color) {
        int32_t left = 15;
        const int32_t off = rng.Range(0, 4);
        m.BearOff(color, off);
        left -= off;
        // Only the classic game hits checkers, so only there can one stand on a bar.
        if (type == 1 && rng.Range(0, 4) == 0) {
            m.Place(color, barOf(color));
            --left;
        }
        while (left > 0) {
            const int32_t point = rng.Range(1, kPoints + 1);
            const int32_t top = topColor(m.state, point);
            // A point held by the other colour is drawn again. Colour 1 covers at most 15 of the
            // 24 points, so colour 2 can always find a free one.
            if (top != 0 && top != color) continue;
            // Range leaves out its upper bound, so a draw gives 1 to 3; with two checkers left, a
            // 3 is cut to 2 and the colour never exceeds fifteen.
            const int32_t n = std::min(left, rng.Range(1, 4));
            m.Place(color, point, n);
            left -= n;
        }
    }
}

// Legality, a lifted checker's targets and the computer's candidates come from one generator:
// whatever can be played is offered when its checker is lifted, and the computer chooses only
// among what can be played.
TEST(Rules, EveryConsumerOfTheMoveGeneratorAgrees) {
    // The fixed seed gives the same positions on every run, so a failure can be repeated.
    platform::Random rng(2024);
    int32_t checked = 0;
    for (int i = 0; i < 400; ++i) {
        const int32_t type = 1 + i % 2;
        // Together with the type this goes through all four pairs in turn: i = 0 to 3 gives type
        // 1, 2, 1, 2 with player 1, 1, 2, 2.
        const int32_t player = 1 + (i / 2) % 2;
        OwnedMatch m(type);
        RandomPosition(m, rng);
        m.Throw(player, rng.Range(1, 7), rng.Range(1, 7));
        m.state.roundNumber = rng.Range(1, 4);

        // Collected before computerCandidates runs, since that call can switch the state to the
        // lesser mode.
        const std::vector<MoveVariant> moves = collectMoves(m.state);
        for (const MoveVariant& move : moves) {
            const LiftTargets t = liftTargets(m.state, *topChip(m.state, move.startPosition));
            EXPECT_TRUE(t.Contains(move.endPosition))
                << "type " << type << " player " << player << ": " << move.startPosition << " -> "
                << move.endPosition << " is legal but not offered";
            ++checked;
        }
        if (player != 2) continue;
        // Remembers the mode from before the call. The loop below evaluates computerCandidates
        // once, ahead of its first pass, so the body sees the mode the call left behind.
        const bool lesser = m.state.lesserMode;
        for (const MoveVariant& c : computerCandidates(m.state)) {
            // When the call turned the lesser mode on because nothing moved regularly, its
            // candidates have no counterpart in the empty list and are left out of the comparison.
            if (m.state.lesserMode && !lesser && moves.empty()) continue;  // the lesser pass
            // Length and dice must match as well as both ends, so a candidate that reaches the
            // right point with other dice still fails.
            const bool listed = std::any_of(moves.begin(), moves.end(), [&](const MoveVariant& mv) {
                return mv.startPosition == c.startPosition && mv.endPosition == c.endPosition &&
                       mv.moveLength == c.moveLength && mv.detailed == c.detailed;
            });
            EXPECT_TRUE(listed) << "candidate " << c.startPosition << " -> " << c.endPosition
                                << " of rule " << c.ruleNumber << " cannot be played";
        }
    }
    // Without this the test would also pass if collectMoves returned nothing and no move was ever
    // compared.
    EXPECT_GT(checked, 1000) << "the positions offer moves to compare";
}

}  // namespace
}  // namespace rules
