// The computer's turn: choose a move by its ranked rules, lift the checker, move it half a second
// later through the same operations a tap uses.

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/Opponent.h"
#include "engine/Rules.h"

void GameController::checkAllMoves() {
    // A match that has ended takes no further turns (a timed step may still arrive after it).
    if (gameOverShowed) return;
    availableColums.clear();
    MovesDetailed.clear();
    const std::vector<MoveVariant> candidates = rules::computerCandidates(state());
    const std::vector<MoveVariant> best = rules::finalists(candidates);
    const MoveVariant* chosen = rules::pickFinalist(best, Rng());
    if (!chosen) {
        noMoreMoves();
        return;
    }
    selectedChip = nullptr;
    auto* mover = static_cast<ChipController*>(rules::topChip(state(), chosen->startPosition));
    ChipSelector(mover);
    currentAutoMove = *chosen;
    CallAfter(0.5, [this] { moveAuto(); });
}

void GameController::moveAuto() {
    if (currentAutoMove) {
        const int32_t end = currentAutoMove->endPosition;
        ChipController* chip = selectedChip;
        const bool bearsOff = chip && readyToOut() && end == rules::bearOffColumn(gameTypeID, 2);
        if (bearsOff) chip->in_game = false;
        ColumnSelector(end);
        // A move that did not happen leaves the checker on the board.
        if (bearsOff && chip->chipPosition != end) chip->in_game = true;
        currentAutoMove.reset();
    }
    if (currentPlayer == 2) CallAfter(1.0, [this] { checkAvailableMoves(); });
}
