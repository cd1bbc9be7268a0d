// The computer's choice: its ranked rules, or a level of the trained player, pick the next move,
// and its checker is lifted through the same operation a tap uses.

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/TrainedOpponent.h"
#include "engine/eval/Player.h"
#include "engine/rules/Opponent.h"
#include "engine/rules/Rules.h"
#include "engine/rules/StrongPlayer.h"

std::optional<MoveVariant> GameController::checkAllMoves() {
    availableColums_.clear();
    MovesDetailed_.clear();
    if (opponent_ != rules::OpponentKind::Standard) return TrainedChoice();
    const std::vector<MoveVariant> candidates = rules::computerCandidates(match_);
    const std::vector<MoveVariant> best = rules::finalists(candidates);
    const MoveVariant* chosen = rules::pickFinalist(best, Rng());
    if (!chosen) return std::nullopt;
    selectedChip_ = nullptr;
    ChipSelector(CheckerOf(rules::topChip(match_, chosen->startPosition)));
    currentAutoMove_ = *chosen;
    return *chosen;
}

std::optional<MoveVariant> GameController::TrainedChoice() {
    // As for the human after every move: the lesser bear-off goes on when only it moves, so the
    // lift below offers it.
    rules::enterLesserMode(match_);
    const int32_t level = rules::opponentLevel(opponent_);
    if (!trained_ || trained_->levelNumber() != level || trainedType_ != match_.gameTypeID) {
        trained_.reset();
        if (auto evaluator = ShippedEvaluator(match_.gameTypeID))
            trained_ = std::make_shared<eval::TrainedPlayer>(std::move(evaluator), level);
        trainedType_ = match_.gameTypeID;
    }
    // Without its weights every level is the hand-written search.
    return PlannedChoice(trained_ ? trained_->Next(match_, Rng())
                                  : rules::chooseStrongMove(match_, Rng()));
}

std::optional<MoveVariant> GameController::PlannedChoice(
    const std::optional<rules::PlannedMove>& plan) {
    if (!plan) return std::nullopt;
    selectedChip_ = nullptr;
    ChipSelector(CheckerOf(rules::topChip(match_, plan->from)));
    if (!selectedChip_) return std::nullopt;
    // Described as the rule table describes its choices: the lift's dice for the move's pips.
    MoveVariant chosen;
    chosen.startPosition = plan->from;
    chosen.endPosition = plan->to;
    chosen.moveLength = rules::movePips(match_, Record(*selectedChip_), plan->to);
    if (auto it = MovesDetailed_.find(chosen.moveLength); it != MovesDetailed_.end())
        chosen.detailed = it->second;
    currentAutoMove_ = chosen;
    return chosen;
}
