#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "engine/rules/Board.h"

namespace rules {

// A match state that owns its checkers, for setting up positions without a scene: tests,
// benchmarks and look-ahead. Checkers get ids 1, 2 ... per colour in the order they are placed.
class OwnedMatch {
public:
    struct Group {
        int32_t color;
        int32_t position;
        int32_t count;
    };

    explicit OwnedMatch(int32_t gameType = 1);
    OwnedMatch(int32_t gameType, std::initializer_list<Group> groups);
    OwnedMatch(const OwnedMatch&) = delete;
    OwnedMatch& operator=(const OwnedMatch&) = delete;

    // Puts `count` checkers of `color` on `position` with the mileage that point means.
    ChipData& Place(int32_t color, int32_t position, int32_t count = 1);
    // Adds `count` borne-off checkers of `color`.
    void BearOff(int32_t color, int32_t count);
    // The start position of the game type: 15 checkers of each colour.
    void SetStart();
    // A throw for `player`: two entries, four for a double; the lesser rule and head counter
    // start afresh, as at every throw.
    void Throw(int32_t player, int32_t die1, int32_t die2);

    MatchState state;
    std::deque<ChipData> chips;

private:
    int32_t nextId_[3] = {1, 1, 1};
};

}  // namespace rules
