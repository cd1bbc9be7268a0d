#pragma once

#include <cstdint>
#include <optional>

#include "engine/rules/Board.h"
#include "engine/rules/GreedyPolicy.h"
#include "engine/rules/OpponentKind.h"

namespace platform {
class Random;
}

// The strong player: it plays out every legal sequence of the whole throw (both dice, all four of
// a double) through the same lift-and-move legality the board applies, scores each position the
// turn can end in, looks at the best few once more through the other colour's best answer to
// each of its 21 throws, and plays the first move of the best sequence. Either colour can use it:
// the computer as its strong opponent, the scripted human side as its strong policy.
namespace rules {

// The next move of the current player, or none when no checker has a legal target. Expects the
// lesser rule entered since the last move (enterLesserMode), as the turn does it for a person, so
// that s.lesserMode is on where only the lesser bear-off moves. Among equally good sequences
// the pick is random.
std::optional<PlannedMove> chooseStrongMove(const MatchState& s, platform::Random& random);

// How good the position is for `color` with the other colour to throw next, in pips: the race,
// and per game type what wins it (safe points, blots and the bar in the classic game; the head,
// blocks and the race in the long one). Higher is better; a won position is very large.
double evaluatePosition(const MatchState& s, int32_t color);

// The strong player's look a throw further: the worth of a position where `color` has just
// ended its turn, once the other colour has answered each of the 21 throws with its best play.
double scoreAfterReply(const MatchState& end, int32_t color);

}  // namespace rules
