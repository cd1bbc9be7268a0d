#include "engine/rules/Explain.h"

#include "engine/rules/Rules.h"

namespace rules {

namespace {

bool HasTarget(const MatchState& s, const ChipData& lifted) {
    const LiftTargets t = liftTargets(s, lifted);
    return !t.availableColums.empty() || t.escapeAvailable;
}

// Whether the opponent's checkers alone close `point` to the mover: any in the long game, two
// or more in the classic one.
bool TakenByOpponent(const MatchState& s, int32_t point) {
    const int32_t top = topColor(s, point);
    if (top == 0 || top == s.currentPlayer) return false;
    return s.gameTypeID == 2 || stackSize(s, point) > 1;
}

}  // namespace

NoTargetReason noTargetReason(const MatchState& s, const ChipData& lifted) {
    // The targets of a checker beside the bar are its own; the bar comes first all the same.
    if (hasKickedChip(s) && !isBar(lifted.chipPosition)) return NoTargetReason::EnterFromBar;
    if (HasTarget(s, lifted)) return NoTargetReason::None;
    if (s.gameTypeID == 2 && lifted.chipPosition == headPoint(lifted.color) && s.headMoves > 0) {
        MatchState fresh = s;
        fresh.headMoves = 0;
        if (HasTarget(fresh, lifted)) return NoTargetReason::OneFromHead;
    }
    bool offTheBoard = false, freeButRefused = false;
    for (const int32_t die : s.availableMoves) {
        if (die <= 0) continue;
        if (lifted.mileage + die >= kBorneOff) {
            offTheBoard = true;
            continue;
        }
        const int32_t target =
            stepTarget(s.gameTypeID, lifted.color, barSubstitute(lifted.chipPosition), die);
        if (!TakenByOpponent(s, target)) freeButRefused = true;
    }
    if (offTheBoard && !readyToOut(s)) return NoTargetReason::NotAllHome;
    if (freeButRefused) return NoTargetReason::BlockOfSix;
    return NoTargetReason::NoDieFits;
}

}  // namespace rules
