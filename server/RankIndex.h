#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace server {

// A player's score in one period.
struct Score {
    std::int32_t playerId = 0;
    std::int32_t points = 0;
    std::int32_t wins = 0;
    std::int64_t lastWinAt = 0;
    friend bool operator==(const Score&, const Score&) = default;
};

// The ratings' order: more points first, then more wins, then who got there first, then the
// lower id, so that no two players share a place.
bool RanksBefore(const Score& a, const Score& b);

// Every score of one period in rating order, so that a player's place is a search rather than a
// count over the whole table. Not safe for several threads at once.
class RankIndex {
public:
    RankIndex() = default;
    // `scores` in any order, one per player.
    explicit RankIndex(std::vector<Score> scores);

    // Adds the player's score or replaces the one it had.
    void Set(const Score& score);

    struct Placed {
        // 1 for the leader.
        std::int32_t place = 0;
        Score score;
    };
    // None when the player has no score in the period.
    std::optional<Placed> Find(std::int32_t playerId) const;
    std::size_t size() const { return ordered_.size(); }

private:
    std::vector<Score> ordered_;
    std::unordered_map<std::int32_t, Score> byPlayer_;
};

}  // namespace server
