/*
 * Counts the requests and wins of each address in a window of one minute, with one mutex around
 * the whole map, and sweeps out finished windows when the map has grown to kPruneAt entries.
 */
#include "server/RateLimit.h"

#include <iterator>
#include <utility>

namespace server {

RateLimit::RateLimit(Limits limits, std::function<Clock::time_point()> now)
    : limits_(limits), now_(std::move(now)) {}

bool RateLimit::Allow(std::string_view address, bool win) {
    if (limits_.requests == 0 && limits_.wins == 0) return true;
    const Clock::time_point now = now_();
    const auto minute = std::chrono::minutes(1);
    std::lock_guard lock(mutex_);
    if (windows_.size() >= kPruneAt) {
        for (auto it = windows_.begin(); it != windows_.end();)
            it = now - it->second.start >= minute ? windows_.erase(it) : std::next(it);
    }
    auto it = windows_.find(address);
    if (it == windows_.end()) it = windows_.emplace(std::string(address), Window{now}).first;
    Window& w = it->second;
    if (now - w.start >= minute) w = Window{now};
    // Both limits are tested before either counter moves: with requests = 2, the third call within
    // the minute returns false and the count stays 2.
    if (limits_.requests && w.requests >= limits_.requests) return false;
    if (win && limits_.wins && w.wins >= limits_.wins) return false;
    ++w.requests;
    if (win) ++w.wins;
    return true;
}

}  // namespace server
