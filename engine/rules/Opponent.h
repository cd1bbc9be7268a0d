#pragma once

#include <cstdint>
#include <vector>

#include "engine/rules/Board.h"
#include "engine/rules/MoveVariant.h"

namespace platform {
class Random;
}

// The computer's choice of its next move: every legal move, once per heuristic rule it satisfies,
// ranked by rule class. Written for colour 2; s.currentPlayer must be 2.
namespace rules {

// The rule class of a candidate: lower is better.
constexpr int32_t ruleClass(int32_t ruleNumber) {
    return ruleNumber / 10;
}

// The candidate list of one decision, in generation order, thinned in type 2. When no regular
// move exists and the player is ready to bear off, runs the lesser pass, which may switch
// s.lesserMode on and leaves s.lesserDiceIndex as its walk left it.
std::vector<MoveVariant> computerCandidates(MatchState& s);

// The candidates of the best (smallest) class, in list order.
std::vector<MoveVariant> finalists(const std::vector<MoveVariant>& candidates);

// One finalist, uniformly at random; null when there is none.
const MoveVariant* pickFinalist(const std::vector<MoveVariant>& finalistList,
                                platform::Random& random);

}  // namespace rules
