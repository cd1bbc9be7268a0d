#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/rules/Board.h"
#include "engine/rules/OwnedMatch.h"

// The one-line position text: a position, its variant and the side to move, short enough to paste
// into a command line or a message. `C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0`
// is the classic start with the player to move:
//   - `C` classic or `L` long, then the side to move, 1 (the player) or 2 (the computer);
//   - 24 counts for the points 1...24 as the player counts them (1 is the last point of its home,
//     24 the first of its path): positive for the player's checkers, negative for the computer's;
//   - the checkers on the player's and on the computer's bar.
// Checkers not on the board are borne off.
namespace rules {

struct Position {
    int32_t gameType = 1;
    int32_t sideToMove = 1;
    // Index k - 1 holds point k in the player's count.
    std::array<int32_t, kPoints> points{};
    std::array<int32_t, 2> bar{};
};

// The board's own position id (1...24) of point k (1...24) as `color` counts it from its side.
int32_t boardPosition(int32_t gameType, int32_t color, int32_t ownPoint);
// The point as `color` counts it, 25 its bar and 0 off, for a checker with `mileage`.
constexpr int32_t ownPoint(int32_t mileage) {
    return kBorneOff - mileage;
}

std::string positionText(const Position& p);
std::string positionText(const MatchState& s);
Position positionOf(const MatchState& s);

struct PositionParse {
    std::optional<Position> position;
    // Why the text was refused; empty when it was accepted.
    std::string error;
};
// Refuses anything but the form above and any position play cannot reach: more than 15 checkers
// of a side, a side with none left, a checker on a bar in the long variant, a side to move other
// than 1 or 2. Never throws.
PositionParse parsePositionText(const std::string& text);

// Places the checkers of `p` on an empty match (borne-off ones too) and sets the side to move.
void setUp(const Position& p, OwnedMatch& m);

}  // namespace rules
