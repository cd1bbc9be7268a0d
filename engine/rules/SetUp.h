#pragma once

#include <cstdint>
#include <vector>

#include "engine/rules/Board.h"
#include "engine/rules/SavedGame.h"

namespace rules {

// Where a match starts from: the checkers of a saved placement, or (none) the start position of
// its type. A new match begins with the opening roll, which decides who moves in round 1; a
// resumed one (also one whose saved text could not be used) goes on with round 2, `toMove` first.
struct MatchStart {
    const SavedGameData* saved = nullptr;
    bool resumed = false;
    int32_t toMove = 1;
};

// The one set-up of a match, for the game and for positions built without a scene: every
// checker of `chips` (colour and id already set, ids 1...15 per colour) takes its place from the
// start table or the saved entry of its id, and joins its stack in the order given; a checker on
// a bar has mileage -1. The throw, the lesser rule and the head counter start afresh.
void setUpMatch(MatchState& s, const std::vector<ChipData*>& chips, const MatchStart& start);

}  // namespace rules
