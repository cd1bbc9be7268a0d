#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "PlayedMatch.h"
#include "engine/rules/MoveJudge.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/Rules.h"

namespace rules {
namespace {

// Plays `play` on `s` as the board makes it: the lift's targets must offer every move.
bool playOut(MatchState& s, const RankedPlay& play) {
    for (const RecordedMove& move : play.moves) {
        enterLesserMode(s);
        ChipData* chip = topChip(s, move.from);
        if (!chip) return false;
        const LiftTargets targets = liftTargets(s, *chip);
        if (!targets.Contains(move.to)) return false;
        s.lesserDiceIndex = targets.lesserDiceIndex;
        applyMove(s, *chip, move.to, targets.movesDetailed);
    }
    return true;
}

TEST(MoveJudge, RanksEveryDifferentPlayOfTheThrowBestFirst) {
    const auto judge = strongPlayerJudge();
    const struct {
        const char* position;
        int32_t die1, die2;
        std::size_t atLeast;
    } cases[] = {
        {"C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0", 3, 1, 10},
        {"L1/0,0,0,0,0,0,0,0,0,0,0,-15,0,0,0,0,0,0,0,0,0,0,0,15/0,0", 6, 6, 1},
        // On the bar against a closed board: the only play is none.
        {"C1/-2,-2,-2,-2,-2,-2,0,0,0,0,0,0,0,0,0,0,0,0,-3,0,0,0,0,14/1,0", 6, 5, 1},
    };
    for (const auto& c : cases) {
        OwnedMatch m(1);
        setUp(*parsePositionText(c.position).position, m);
        readThrow(m.state, c.die1, c.die2);
        const std::vector<RankedPlay> plays = judge->RankPlays(m.state);
        ASSERT_GE(plays.size(), c.atLeast) << c.position;
        // The best few are looked at a throw further; the first of them is the best.
        for (std::size_t i = 1; i < std::min<std::size_t>(plays.size(), 4); ++i)
            EXPECT_GE(plays[0].winChance, plays[i].winChance) << c.position;
        std::set<std::string> ends;
        for (std::size_t i = 0; i < plays.size(); ++i) {
            EXPECT_TRUE(ends.insert(plays[i].endKey).second) << "a play listed twice";
            EXPECT_GE(plays[i].winChance, 0.0);
            EXPECT_LE(plays[i].winChance, 1.0);
            OwnedMatch again(1);
            setUp(*parsePositionText(c.position).position, again);
            readThrow(again.state, c.die1, c.die2);
            ASSERT_TRUE(playOut(again.state, plays[i])) << notation(plays[i].notated);
            EXPECT_EQ(boardKey(again.state), plays[i].endKey);
        }
    }
}

// The player's side plays the judge's best play at every throw but one, where it plays the
// play the judge ranks last: the analysis must put that decision first with a real loss.
TEST(MoveJudge, APlantedBlunderIsFoundAndRankedFirst) {
    const auto judge = strongPlayerJudge();
    testing::PlayedMatch played;
    testing::playMatch(31, 1, played);
    MatchRecord record = played.record;
    // The same throws again, the player's moves now chosen by the judge.
    OwnedMatch m(1);
    setUp(*parsePositionText(record.start).position, m);
    MatchState& s = m.state;
    s.roundNumber = record.startRound;
    std::size_t planted = 0;
    std::vector<RecordedTurn> turns;
    for (std::size_t t = 0; t < record.turns.size() && winner(s) == 0; ++t) {
        RecordedTurn turn = record.turns[t];
        if (t > 0 && s.currentPlayer != turn.player) passTurn(s);
        s.currentPlayer = turn.player;
        readThrow(s, turn.die1, turn.die2);
        const std::vector<RankedPlay> plays = judge->RankPlays(s);
        if (turn.player == 2) {
            turn.moves = plays.front().moves;
        } else if (planted == 0 && t >= 6 && plays.size() > 8) {
            planted = t;
            turn.moves = plays.back().moves;
        } else {
            turn.moves = plays.front().moves;
        }
        RankedPlay chosen;
        chosen.moves = turn.moves;
        ASSERT_TRUE(playOut(s, chosen));
        turns.push_back(std::move(turn));
    }
    ASSERT_GT(planted, 0u);
    record.turns = turns;
    record.winner = winner(s);

    std::size_t reported = 0;
    const MatchAnalysis analysis =
        analyseMatch(record, *judge, 1, [&](std::size_t done, std::size_t total) {
            EXPECT_LE(done, total);
            reported = done;
            return true;
        });
    EXPECT_EQ(reported, record.turns.size());
    const std::vector<Decision> worst = analysis.Worst(1);
    ASSERT_FALSE(worst.empty());
    EXPECT_EQ(worst.front().turn, planted);
    EXPECT_GT(worst.front().loss, 20.0);
    EXPECT_NE(worst.front().played, worst.front().best);
    for (std::size_t i = 1; i < worst.size(); ++i)
        EXPECT_EQ(worst[i].loss, 0.0) << "the judge's own best play loses nothing";
    EXPECT_EQ(analysis.counted[1], 0) << "only the player's side was rated";
    EXPECT_GT(analysis.errorRate[0], 0.0);

    const auto back = parseAnalysisText(analysisText(analysis));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Worst(1).front().turn, planted);
    EXPECT_NEAR(back->errorRate[0], analysis.errorRate[0], 0.05);
}

}  // namespace
}  // namespace rules
