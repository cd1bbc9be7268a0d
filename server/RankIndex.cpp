/*
 * Keeps one period's scores twice: sorted for places, and by player id. Every lookup goes from the
 * id to the stored score and then by binary search to its position, so both copies must hold equal
 * scores.
 */
#include "server/RankIndex.h"

#include <algorithm>
#include <tuple>

namespace server {

bool RanksBefore(const Score& a, const Score& b) {
    // Negation puts higher values first; widening comes before it because the lowest 32-bit value
    // has no 32-bit negative.
    return std::tuple(-std::int64_t{a.points}, -std::int64_t{a.wins}, a.lastWinAt, a.playerId) <
           std::tuple(-std::int64_t{b.points}, -std::int64_t{b.wins}, b.lastWinAt, b.playerId);
}

RankIndex::RankIndex(std::vector<Score> scores) : ordered_(std::move(scores)) {
    std::sort(ordered_.begin(), ordered_.end(), RanksBefore);
    byPlayer_.reserve(ordered_.size());
    for (const Score& s : ordered_)
        byPlayer_.emplace(s.playerId, s);
}

void RankIndex::Set(const Score& score) {
    const auto [it, added] = byPlayer_.try_emplace(score.playerId, score);
    if (!added) {
        // The old entry is found by its old score, so this must precede the overwrite of
        // it->second.
        const auto old =
            std::lower_bound(ordered_.begin(), ordered_.end(), it->second, RanksBefore);
        ordered_.erase(old);
        it->second = score;
    }
    ordered_.insert(std::lower_bound(ordered_.begin(), ordered_.end(), score, RanksBefore), score);
}

std::optional<RankIndex::Placed> RankIndex::Find(std::int32_t playerId) const {
    const auto it = byPlayer_.find(playerId);
    if (it == byPlayer_.end()) return std::nullopt;
    // The order has no ties between players, so the search lands exactly on this player's entry.
    const auto at = std::lower_bound(ordered_.begin(), ordered_.end(), it->second, RanksBefore);
    return Placed{static_cast<std::int32_t>(at - ordered_.begin()) + 1, it->second};
}

}  // namespace server
