/*
 * Walks recorded matches through a cursor whose frames are the start, the throws and the single
 * moves, in the order of play. Steps by frame and by turn, jumps and both ends are checked against
 * the match as it was played. A record that cannot be replayed in full still has to leave frames
 * to look at, with the error beside them.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayedMatch.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/ReplayCursor.h"

namespace rules {
namespace {

using testing::PlayedMatch;
using testing::playMatch;

TEST(ReplayCursor, EndsOnTheMatchsFinalPositionAndStepsByMoveAndByTurn) {
    for (int32_t type : {1, 2}) {
        PlayedMatch played;
        playMatch(11, type, played);
        ReplayCursor cursor(played.record);
        ASSERT_TRUE(cursor.error().empty()) << cursor.error();
        std::size_t moves = 0;
        for (const RecordedTurn& t : played.record.turns)
            moves += t.moves.size();
        // A turn with two moves takes three frames, its throw and one after each move. A match of
        // 60 turns and 130 moves would have 1 + 60 + 130 = 191.
        EXPECT_EQ(cursor.frames().size(), 1 + played.record.turns.size() + moves);

        EXPECT_TRUE(cursor.frame().start);
        EXPECT_EQ(positionText(cursor.frame().position), played.record.start);
        cursor.End();
        EXPECT_EQ(positionText(cursor.frame().position), positionText(played.match.state));
        EXPECT_FALSE(cursor.Next());

        // Turn by turn from the start meets every throw once, in order, before its moves.
        cursor.Home();
        std::size_t turns = 0;
        // After the last throw NextTurn still succeeds once more and goes to the end of the match,
        // so the loop has to tell that frame from a throw.
        while (cursor.NextTurn()) {
            if (cursor.frame().movesMade != 0) break;  // the end, within the last turn
            const RecordedTurn& t = played.record.turns[turns];
            EXPECT_EQ(cursor.frame().turn, turns);
            EXPECT_EQ(cursor.frame().player, t.player);
            EXPECT_EQ(cursor.frame().die1, t.die1);
            EXPECT_EQ(cursor.frame().moves, "");
            ++turns;
        }
        EXPECT_TRUE(cursor.atEnd());
        EXPECT_EQ(turns, played.record.turns.size());

        // A turn back from within a turn is its throw; again, the throw before.
        const std::size_t turn = played.record.turns.size() / 2;
        cursor.SeekTurn(turn);
        EXPECT_EQ(cursor.frame().turn, turn);
        EXPECT_EQ(cursor.frame().movesMade, 0u);
        // Goes one frame past the throw: to the first move or, if the turn has none, to the next
        // throw. From either, PreviousTurn has to return to this turn's throw.
        while (cursor.frame().turn == turn && cursor.frame().movesMade == 0 && cursor.Next()) {
        }
        ASSERT_TRUE(cursor.PreviousTurn());
        EXPECT_EQ(cursor.frame().turn, turn);
        EXPECT_EQ(cursor.frame().movesMade, 0u);
        ASSERT_TRUE(cursor.PreviousTurn());
        EXPECT_EQ(cursor.frame().turn, turn - 1);
        EXPECT_EQ(cursor.frame().movesMade, 0u);
        cursor.Home();
        EXPECT_FALSE(cursor.Previous());
        EXPECT_FALSE(cursor.PreviousTurn());
    }
}

TEST(ReplayCursor, ARecordThatStopsReplayingKeepsTheStopsBeforeTheRefusedMove) {
    PlayedMatch played;
    playMatch(7, 1, played);
    MatchRecord bad = played.record;
    std::size_t broken = 0;
    for (std::size_t t = 0; t < bad.turns.size(); ++t) {
        // The first four turns stay whole, so there are frames before the refused move.
        if (t < 4 || bad.turns[t].moves.empty()) continue;
        bad.turns[t].moves[0].from = bad.turns[t].moves[0].to == 3 ? 4 : 3;
        broken = t;
        break;
    }
    ASSERT_GT(broken, 0u);
    ReplayCursor cursor(bad);
    // The record counts turns from 0 and the message from 1: index 4 is reported as turn 5.
    EXPECT_NE(cursor.error().find("turn " + std::to_string(broken + 1)), std::string::npos)
        << cursor.error();
    cursor.End();
    // The refused turn's throw is the last stop.
    EXPECT_EQ(cursor.frame().turn, broken);
    EXPECT_EQ(cursor.frame().movesMade, 0u);

    MatchRecord unreadable = played.record;
    unreadable.start = "C1/nonsense";
    ReplayCursor none(unreadable);
    EXPECT_FALSE(none.error().empty());
    // One frame is left even if the start cannot be read.
    EXPECT_EQ(none.frames().size(), 1u);
}

}  // namespace
}  // namespace rules
