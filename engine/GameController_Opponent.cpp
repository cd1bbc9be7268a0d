// The computer's choice: its ranked rules pick the next move, and its checker is lifted through
// the same operation a tap uses.

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/rules/Opponent.h"
#include "engine/rules/Rules.h"

std::optional<MoveVariant> GameController::checkAllMoves() {
    availableColums_.clear();
    MovesDetailed_.clear();
    const std::vector<MoveVariant> candidates = rules::computerCandidates(match_);
    const std::vector<MoveVariant> best = rules::finalists(candidates);
    const MoveVariant* chosen = rules::pickFinalist(best, Rng());
    if (!chosen) return std::nullopt;
    selectedChip_ = nullptr;
    ChipSelector(static_cast<ChipController*>(rules::topChip(match_, chosen->startPosition)));
    currentAutoMove_ = *chosen;
    return *chosen;
}
