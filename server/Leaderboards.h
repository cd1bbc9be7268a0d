#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "server/Store.h"

namespace server {

// Rows of each rating table; the player's own row follows when it is placed lower.
inline constexpr std::int32_t kRatingRows = 100;

// The getLeaderboards answer. The four tables are kept as finished answer text until the store's
// ratings change or a period ends, so that an answer costs only the requester's own row and the
// countdown. Safe to call from several threads at once.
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

    Store& store_;
    std::mutex mutex_;
    std::shared_ptr<const Tables> tables_;
};

}  // namespace server
