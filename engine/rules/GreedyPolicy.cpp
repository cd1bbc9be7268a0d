/*
 * Scans the positions for top checkers of the current player, asks liftTargets where they can go
 * and ranks the targets. Only moves of the lowest rank seen so far are kept, and one of them is
 * drawn at random. The match state is only read; playing the move is left to the caller.
 */
#include "engine/rules/GreedyPolicy.h"

#include <vector>

#include "engine/rules/Rules.h"
#include "platform/core/Random.h"

namespace rules {

std::optional<PlannedMove> chooseGreedyMove(const MatchState& s, platform::Random& random) {
    const int32_t player = s.currentPlayer;
    if (player != 1 && player != 2) return std::nullopt;
    const bool kicked = hasKickedChip(s);
    // Lower ranks are better; advancing ranks by the mover's mileage so the rearmost goes first.
    std::vector<PlannedMove> best;
    int32_t bestRank = 0;
    for (int32_t from = 1; from < kPositions; ++from) {
        const ChipData* mover = topChip(s, from);
        if (!mover || mover->color != player) continue;
        if (kicked && !isBar(from)) continue;
        const LiftTargets targets = liftTargets(s, *mover);
        for (int32_t to : targets.availableColums) {
            const bool bearsOff =
                targets.escapeAvailable && to == bearOffColumn(s.gameTypeID, player);
            const ChipData* top = topChip(s, to);
            int32_t rank;
            if (bearsOff) {
                rank = 0;
            } else if (top && top->color != player) {
                rank = 1;  // checkAvailability allows this only for a lone opposing checker
            } else if (top && stackSize(s, to) == 1) {
                rank = 2;
            } else {
                // A checker on the bar has mileage -1, so this rank starts at 3 and cannot tie
                // with the fixed ranks 0 to 2. A mileage of 10 gives 14.
                rank = 3 + (mover->mileage + 1);
            }
            if (best.empty() || rank < bestRank) {
                best.clear();
                bestRank = rank;
            }
            if (rank == bestRank) best.push_back(PlannedMove{from, to, bearsOff});
        }
    }
    if (best.empty()) return std::nullopt;
    return best[static_cast<std::size_t>(random.Range(0, static_cast<int32_t>(best.size())))];
}

}  // namespace rules
