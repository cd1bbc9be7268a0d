#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/Store.h"

namespace server {

// Rows of each rating table; the player's own row follows when it is placed lower.
inline constexpr std::int32_t kRatingRows = 100;
// Requesters whose own rows are kept with one version's tables at most.
inline constexpr std::size_t kOwnRowsKept = 10'000;

// The getLeaderboards answer. The four tables are kept as finished answer text until the store's
// ratings version changes or a period ends, and so is each requester's own row beneath them, so
// that between two changes an answer costs the store nothing but the version, and the answer
// only its copying and the countdown. A change makes new tables at the next answer; an answer
// under way keeps the tables it started with, so that no answer mixes two versions' tables.
// Safe to call from several threads at once.
class Leaderboards {
public:
    explicit Leaderboards(Store& store);
    ~Leaderboards();
    Leaderboards(const Leaderboards&) = delete;
    Leaderboards& operator=(const Leaderboards&) = delete;

    // The whole answer body at `now`; a `playerId` below 2 adds nobody's own row.
    std::string Answer(std::int32_t playerId, std::int64_t now);

private:
    struct Tables;
    std::shared_ptr<const Tables> Current(std::int64_t now);
    std::shared_ptr<const Tables> Build(std::uint64_t version, std::int64_t now);
    std::shared_ptr<const std::array<std::string, 4>> OwnRowsOf(const Tables& tables,
                                                                std::int32_t playerId);

    Store& store_;
    std::mutex mutex_;
    std::shared_ptr<const Tables> tables_;
};

}  // namespace server
