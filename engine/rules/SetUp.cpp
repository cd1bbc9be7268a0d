/*
 * Puts a match state and its checkers into their starting arrangement. It empties the stacks and
 * the turn state first, then gives each checker position, mileage and in_game from the saved entry
 * or the start table, and finally rebuilds the stacks from those positions. gameTypeID must be set
 * beforehand, as it selects the table.
 */
#include "engine/rules/SetUp.h"

#include <algorithm>

namespace rules {

void setUpMatch(MatchState& s, const std::vector<ChipData*>& chips, const MatchStart& start) {
    for (Stack& stack : s.GameColumns)
        stack.clear();
    s.availableMoves.clear();
    s.lesserMode = false;
    s.lesserDiceIndex = 0;
    s.headMoves = 0;
    // A new match has no player to move until settleOpening names one.
    s.currentPlayer = start.resumed ? start.toMove : 0;
    s.roundNumber = start.resumed ? 2 : 1;
    for (ChipData* chip : chips) {
        // Ids are 1-based; the clamp keeps the table index in range for ids outside 1 to
        // kChipsPerColor.
        const std::size_t k = static_cast<std::size_t>(std::clamp(chip->id, 1, kChipsPerColor) - 1);
        const int32_t color = chip->color == 1 ? 1 : 2;
        if (start.saved) {
            const std::vector<SavedChip>& entries =
                color == 1 ? start.saved->color1 : start.saved->color2;
            const SavedChip entry = k < entries.size() ? entries[k] : SavedChip{};
            chip->chipPosition = entry.chipPosition;
            chip->mileage = entry.mileage;
            chip->in_game = entry.in_game;
        } else {
            const StartTable& table = startTable(s.gameTypeID, color);
            chip->chipPosition = table.positions[k];
            chip->mileage = table.mileages[k];
            chip->in_game = true;
        }
        if (isBar(chip->chipPosition)) chip->mileage = -1;
        // A borne-off checker keeps its saved values but joins no stack. For the others the
        // position is used as an index unchecked, so it must name an existing column.
        if (chip->in_game)
            s.GameColumns[static_cast<std::size_t>(chip->chipPosition)].push_back(chip);
    }
}

}  // namespace rules
