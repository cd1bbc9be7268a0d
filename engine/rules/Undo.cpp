#include "engine/rules/Undo.h"

namespace rules {

Snapshot takeSnapshot(const MatchState& s, const std::vector<ChipData*>& chips) {
    Snapshot snapshot{s, {}};
    snapshot.chips.reserve(chips.size());
    for (ChipData* chip : chips)
        snapshot.chips.emplace_back(chip, *chip);
    return snapshot;
}

void restore(MatchState& s, const Snapshot& snapshot) {
    s = snapshot.state;
    // Only the rule fields: the checker objects stay what they are.
    for (const auto& [chip, fields] : snapshot.chips)
        static_cast<ChipData&>(*chip) = fields;
}

}  // namespace rules
