#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// The refusals of a server under attack would fill its log: each client address gets a few lines
// a minute, and the rest of its refusals are counted and summed up in one line per address when
// the minute is over. Safe to call from several threads at once.
class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;
    using Sink = std::function<void(std::string_view line)>;

    // Lines written as they come, per address and minute.
    static constexpr std::size_t kLinesPerAddress = 5;
    // Lines written as they come in one minute for all addresses together; past it even a new
    // address is only counted.
    static constexpr std::size_t kLinesPerMinute = 100;
    // Summary lines per minute, the busiest addresses first; one more line sums up the rest.
    static constexpr std::size_t kSummaryLines = 20;

    explicit RefusalLog(Sink sink, std::function<Clock::time_point()> now = Clock::now);
    // Writes the summary of the minute still open.
    ~RefusalLog();
    RefusalLog(const RefusalLog&) = delete;
    RefusalLog& operator=(const RefusalLog&) = delete;

    // `line` about a request from `address` (empty when unknown).
    void Refused(std::string_view address, std::string_view line);
    // Lines that are not refusals (a failure of the store) go through as they are.
    void Write(std::string_view line);
    // Writes the summary of the minute now, whether or not it is over.
    void Flush();

private:
    void Summarise();

    Sink sink_;
    std::function<Clock::time_point()> now_;
    std::mutex mutex_;
    Clock::time_point minuteStart_;
    std::size_t written_ = 0;
    struct Counts {
        std::size_t written = 0;
        std::size_t unwritten = 0;
    };
    std::map<std::string, Counts, std::less<>> byAddress_;
};

}  // namespace server
