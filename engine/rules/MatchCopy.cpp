/*
 * Rebuilds every stack on the copy's own checkers, since assigning the state whole would leave its
 * stacks pointing at the source's records.
 */
#include "engine/rules/MatchCopy.h"

namespace rules {

void MatchCopy::CopyFrom(const MatchState& from) {
    state.gameTypeID = from.gameTypeID;
    state.currentPlayer = from.currentPlayer;
    state.availableMoves = from.availableMoves;
    state.diceValue1 = from.diceValue1;
    state.diceValue2 = from.diceValue2;
    state.roundNumber = from.roundNumber;
    state.headMoves = from.headMoves;
    state.lesserMode = from.lesserMode;
    state.lesserDiceIndex = from.lesserDiceIndex;
    std::size_t n = 0;
    for (std::size_t p = 0; p < from.GameColumns.size(); ++p) {
        Stack& to = state.GameColumns[p];
        to.clear();
        for (const ChipData* chip : from.GameColumns[p]) {
            // Ends this stack alone: the outer loop still clears the stacks after it, so none
            // keeps checkers from an earlier fill.
            if (n == chips_.size()) break;
            chips_[n] = *chip;
            to.push_back(&chips_[n++]);
        }
    }
}

}  // namespace rules
