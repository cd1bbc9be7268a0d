/*
 * Plays a match with the greedy policy moving both sides and writes down the start, the throws and
 * the moves as it goes. Dice and policy draw from one generator seeded by the caller. Tests
 * compare the finished board with what a replay of the record gives.
 */
#pragma once

#include <cstdint>

#include "engine/rules/GreedyPolicy.h"
#include "engine/rules/MatchRecord.h"
#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace rules::testing {

// A whole match played through the rules by the scripted policy on both sides, recorded as the
// game records one: each throw, then each move as lifted and tapped.
struct PlayedMatch {
    MatchRecord record;
    OwnedMatch match;
};

inline void playMatch(std::uint64_t seed, int32_t gameType, PlayedMatch& out) {
    platform::Random random(seed);
    OwnedMatch& m = out.match;
    m.state.gameTypeID = gameType;
    m.SetStart();
    MatchState& s = m.state;
    int32_t first = 0;
    while (first == 0) {
        s.diceValue1 = random.Range(1, 7);
        s.diceValue2 = random.Range(1, 7);
        first = settleOpening(s);
    }
    out.record.gameType = gameType;
    out.record.start = positionText(s);
    // The limit of 2000 turns ends a match that nobody wins; the recorded winner is then 0.
    for (int turn = 0; turn < 2000 && winner(s) == 0; ++turn) {
        if (turn > 0) passTurn(s);
        readThrow(s, random.Range(1, 7), random.Range(1, 7));
        RecordedTurn recorded{s.currentPlayer, s.diceValue1, s.diceValue2, {}};
        while (diceLeft(s) > 0 && winner(s) == 0 && enterLesserMode(s)) {
            const auto move = chooseGreedyMove(s, random);
            if (!move) break;
            ChipData* chip = topChip(s, move->from);
            const LiftTargets targets = liftTargets(s, *chip);
            s.lesserDiceIndex = targets.lesserDiceIndex;
            applyMove(s, *chip, move->to, targets.movesDetailed);
            recorded.moves.push_back(RecordedMove{move->from, move->to});
        }
        // A turn without a playable move is recorded too, with an empty move list, so no throw is
        // missing from the record.
        out.record.turns.push_back(std::move(recorded));
    }
    out.record.winner = winner(s);
}

}  // namespace rules::testing
