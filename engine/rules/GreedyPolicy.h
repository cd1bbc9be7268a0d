#pragma once

#include <cstdint>
#include <optional>

#include "engine/rules/Board.h"

namespace platform {
class Random;
}

// The simple policy of the scripted human side: bear off, then hit, then make a point, then
// advance the rearmost checker; random among equals. Reads the same legality a person's taps
// meet, so its choice is always a move the board accepts.
namespace rules {

struct PlannedMove {
    // The position to lift from and the column to move to.
    int32_t from = 0;
    int32_t to = 0;
    // The move bears the checker off (tap the bear-off area).
    bool bearsOff = false;
};

// The next move of the current player, or none when no checker has a legal target.
std::optional<PlannedMove> chooseGreedyMove(const MatchState& s, platform::Random& random);

}  // namespace rules
