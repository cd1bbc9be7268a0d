#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// How many requests, and how many wins among them, one client address may send a minute. Each
// address has its own minute, from its first request. Safe to call from several threads at once.
class RateLimit {
public:
    using Clock = std::chrono::steady_clock;

    // 0: no limit.
    struct Limits {
        std::size_t requests = 0;
        std::size_t wins = 0;
    };

    explicit RateLimit(Limits limits, std::function<Clock::time_point()> now = Clock::now);

    // Counts a request (a win when `win`) from `address`; false when it is over a limit, and
    // then it counts for nothing.
    bool Allow(std::string_view address, bool win);

private:
    struct Window {
        Clock::time_point start;
        std::size_t requests = 0;
        std::size_t wins = 0;
    };
    // Addresses kept at most before those whose minute is over are forgotten.
    static constexpr std::size_t kPruneAt = 10'000;

    Limits limits_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    std::map<std::string, Window, std::less<>> windows_;
};

}  // namespace server
