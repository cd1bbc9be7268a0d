// The computer's choice: its ranked rules, or the strong player's search, pick the next move, and
// its checker is lifted through the same operation a tap uses.

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/rules/Opponent.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"

std::optional<MoveVariant> GameController::checkAllMoves() {
    availableColums_.clear();
    MovesDetailed_.clear();
    if (opponent_ == rules::OpponentKind::Strong) return StrongChoice();
    const std::vector<MoveVariant> candidates = rules::computerCandidates(match_);
    const std::vector<MoveVariant> best = rules::finalists(candidates);
    const MoveVariant* chosen = rules::pickFinalist(best, Rng());
    if (!chosen) return std::nullopt;
    selectedChip_ = nullptr;
    ChipSelector(static_cast<ChipController*>(rules::topChip(match_, chosen->startPosition)));
    currentAutoMove_ = *chosen;
    return *chosen;
}

std::optional<MoveVariant> GameController::StrongChoice() {
    // As for the human after every move: the lesser bear-off goes on when only it moves, so the
    // lift below offers it.
    rules::enterLesserMode(match_);
    const std::optional<rules::PlannedMove> plan = rules::chooseStrongMove(match_, Rng());
    if (!plan) return std::nullopt;
    selectedChip_ = nullptr;
    ChipSelector(static_cast<ChipController*>(rules::topChip(match_, plan->from)));
    if (!selectedChip_) return std::nullopt;
    // Described as the rule table describes its choices: the lift's dice for the move's pips.
    MoveVariant chosen;
    chosen.startPosition = plan->from;
    chosen.endPosition = plan->to;
    chosen.moveLength = rules::movePips(match_, *selectedChip_, plan->to);
    if (auto it = MovesDetailed_.find(chosen.moveLength); it != MovesDetailed_.end())
        chosen.detailed = it->second;
    currentAutoMove_ = chosen;
    return chosen;
}
