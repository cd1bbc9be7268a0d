#pragma once

#include <array>

#include "engine/rules/Board.h"

namespace rules {

// A match state with checkers of its own, so a sequence can be played out on it without touching
// the state it came from: the look-ahead of every opponent and judge. Searches make and refill
// thousands of them, so the checkers sit in a fixed array and a refill reuses the stacks' storage.
// Only the stacks' checkers are copied (the rules keep no others in a stack); a state holding more
// than the two colours' thirty is cut at thirty.
class MatchCopy {
public:
    MatchCopy() = default;
    explicit MatchCopy(const MatchState& from) { CopyFrom(from); }
    // A copy of a copy gets checkers of its own too.
    MatchCopy(const MatchCopy& other) : MatchCopy(other.state) {}
    MatchCopy& operator=(const MatchCopy&) = delete;

    // The same board, throw, turn and counters as `from`, on this copy's checkers.
    void CopyFrom(const MatchState& from);

    MatchState state;

protected:
    std::array<ChipData, 2 * kChipsPerColor> chips_{};
};

}  // namespace rules
