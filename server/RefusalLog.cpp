/*
 * Passes refusals on to the sink until an address or the whole minute has used up its lines, and
 * counts the others for a summary. There is no timer: the first refusal after the minute is over
 * writes the summary, or else Flush or the destructor does. The sink is called with mutex_ held,
 * so it must not call back into the log.
 */
#include "server/RefusalLog.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace server {

RefusalLog::RefusalLog(Sink sink, std::function<Clock::time_point()> now)
    : sink_(std::move(sink)), now_(std::move(now)), minuteStart_(now_()) {}

RefusalLog::~RefusalLog() {
    Flush();
}

void RefusalLog::Refused(std::string_view address, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (now_() - minuteStart_ >= std::chrono::minutes(1)) Summarise();
    const std::string_view shown =
        address.empty() ? std::string_view("an unknown address") : address;
    auto it = byAddress_.find(shown);
    if (it == byAddress_.end()) it = byAddress_.emplace(std::string(shown), Counts{}).first;
    Counts& counts = it->second;
    // The sixth refusal of one address, or the 101st line of the minute, is counted instead of
    // written.
    if (counts.written < kLinesPerAddress && written_ < kLinesPerMinute) {
        ++counts.written;
        ++written_;
        if (sink_) sink_(std::string(line) + " (from " + std::string(shown) + ")");
    } else {
        ++counts.unwritten;
    }
}

void RefusalLog::Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (sink_) sink_(line);
}

void RefusalLog::Flush() {
    std::lock_guard lock(mutex_);
    Summarise();
}

// The caller holds mutex_.
void RefusalLog::Summarise() {
    // The pointers are to the map's own keys, so byAddress_ may be cleared only after the lines
    // are written.
    std::vector<std::pair<std::size_t, const std::string*>> unwritten;
    for (const auto& [address, counts] : byAddress_) {
        if (counts.unwritten > 0) unwritten.emplace_back(counts.unwritten, &address);
    }
    // The busiest addresses first: they are the ones to block.
    std::sort(unwritten.begin(), unwritten.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::size_t rest = 0;
    for (std::size_t i = 0; i < unwritten.size(); ++i) {
        if (i < kSummaryLines) {
            if (sink_) {
                sink_("refused " + std::to_string(unwritten[i].first) + " more requests from " +
                      *unwritten[i].second + " in the last minute");
            }
        } else {
            rest += unwritten[i].first;
        }
    }
    // With 23 addresses over their share, 20 get a line each and this one covers the other 3.
    if (rest > 0 && sink_) {
        sink_("refused " + std::to_string(rest) + " more requests from " +
              std::to_string(unwritten.size() - kSummaryLines) +
              " other addresses in the last minute");
    }
    byAddress_.clear();
    written_ = 0;
    minuteStart_ = now_();
}

}  // namespace server
