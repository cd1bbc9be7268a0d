#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace server {

// The four rating tables. Day, week and month follow the server's local calendar; a week starts
// on Monday.
enum class Period { Day, Week, Month, Total };

inline constexpr std::array<Period, 4> kPeriods = {Period::Day, Period::Week, Period::Month,
                                                   Period::Total};

// The table's member name in the leaderboards answer.
std::string_view PeriodName(Period period);

// The period that holds `unixSeconds`, named by the instant it began (local midnight of its first
// day; 0 for the total), so that a score row names its period without a calendar.
struct PeriodKey {
    Period period = Period::Total;
    std::int64_t start = 0;
    friend bool operator==(const PeriodKey&, const PeriodKey&) = default;
};

PeriodKey PeriodOf(Period period, std::int64_t unixSeconds);

// Seconds from `unixSeconds` to the next local midnight; never 0, so a countdown always runs.
std::int64_t SecondsToEndOfDay(std::int64_t unixSeconds);

}  // namespace server
