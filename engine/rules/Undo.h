#pragma once

#include <utility>
#include <vector>

#include "engine/rules/Board.h"

namespace rules {

// A match as it stood before a move: its state and the rule fields of every checker, so the
// move can be taken back exactly, a hit or a bear-off included.
struct Snapshot {
    MatchState state;
    std::vector<std::pair<ChipData*, ChipData>> chips;
};

Snapshot takeSnapshot(const MatchState& s, const std::vector<ChipData*>& chips);
// Puts the match and its checkers back as they were when the snapshot was taken.
void restore(MatchState& s, const Snapshot& snapshot);

}  // namespace rules
