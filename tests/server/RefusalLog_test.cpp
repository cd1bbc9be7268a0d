#include "server/RefusalLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using server::RefusalLog;

TEST(RefusalLog, WritesAFewLinesPerAddressAndMinuteAndSumsUpTheRest) {
    std::vector<std::string> lines;
    RefusalLog::Clock::time_point now{};
    RefusalLog log([&](std::string_view line) { lines.emplace_back(line); }, [&] { return now; });
    // One address floods, another sends two, then more addresses than a minute's lines.
    for (int i = 0; i < 10'000; ++i)
        log.Refused("10.0.0.1", "refused a request: malformed form");
    log.Refused("10.0.0.2", "refused a request: bad field id");
    log.Refused("10.0.0.2", "refused a request: bad field id");
    for (int i = 0; i < 300; ++i)
        log.Refused("192.168.0." + std::to_string(i), "refused a request: unknown action");
    const std::size_t written = RefusalLog::kLinesPerMinute;
    ASSERT_EQ(lines.size(), written);
    EXPECT_EQ(lines[0], "refused a request: malformed form (from 10.0.0.1)");
    EXPECT_EQ(lines[RefusalLog::kLinesPerAddress],
              "refused a request: bad field id (from 10.0.0.2)");

    // The next line after the minute first sums it up, busiest address first.
    now += std::chrono::seconds(61);
    log.Refused("10.0.0.1", "refused a request: malformed form");
    ASSERT_GT(lines.size(), written + 2);
    EXPECT_EQ(lines[written], "refused " + std::to_string(10'000 - RefusalLog::kLinesPerAddress) +
                                  " more requests from 10.0.0.1 in the last minute");
    EXPECT_NE(lines[written + RefusalLog::kSummaryLines].find("other addresses in the last minute"),
              std::string::npos)
        << lines[written + RefusalLog::kSummaryLines];
    EXPECT_EQ(lines.back(), "refused a request: malformed form (from 10.0.0.1)");
    EXPECT_EQ(lines.size(), written + RefusalLog::kSummaryLines + 2);
}

}  // namespace
