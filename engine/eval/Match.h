#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/eval/Player.h"
#include "engine/eval/Position.h"

namespace platform {
class Random;
}

// Whole games without a scene, played through the rules: the trainer's checks, the judge's
// matches and the tests.
namespace eval {

// Plays the whole throw loaded in `s` (the current player's), move by move as the board allows.
using TurnPolicy = std::function<void(rules::MatchState& s, platform::Random& random)>;

// The ranked rule table, which only ever plays colour 2.
TurnPolicy ruleTablePolicy();
// The hand-written whole-throw search.
TurnPolicy strongPolicy();
// Plays the sequence of a chosen play; `choose` picks among legalPlays(s).
TurnPolicy playsPolicy(
    std::function<std::size_t(const rules::MatchState& s, const std::vector<Play>& plays,
                              platform::Random& random)>
        choose);

// A level of the trained player, asked move by move as the game asks it.
TurnPolicy trainedPolicy(std::shared_ptr<const Evaluator> evaluator, int32_t level);
TurnPolicy trainedPolicy(std::shared_ptr<const Evaluator> evaluator, const Level& lvl);

struct GameLog {
    // The position before each throw, the player to move and its dice.
    struct Turn {
        Position before;
        int32_t player = 0;
        int32_t die1 = 0;
        int32_t die2 = 0;
    };
    std::vector<Turn> turns;
};

// One game from the start position; the opening throw decides who starts, as in the game. Returns
// the winner, 0 when `maxTurns` ran out first.
int32_t playGame(int32_t gameType, const TurnPolicy& colour1, const TurnPolicy& colour2,
                 platform::Random& random, int32_t maxTurns = 2000, GameLog* log = nullptr);

}  // namespace eval
