/*
 * Turns instants into local calendar periods and counts down to the next local midnight. Both
 * break the instant into local calendar fields, adjust the day and let LocalMidnight turn the
 * result back into seconds, so month ends and clock changes are left to mktime.
 */
#include "server/Periods.h"

#include <ctime>

namespace server {

namespace {

std::tm LocalTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // The reentrant form writes to the caller's own struct, so threads do not share a buffer.
    localtime_r(&t, &local);
    return local;
}

// Local midnight of the given calendar day; mktime normalises a day of 0 or below into the
// previous month, and tm_isdst -1 lets it find the offset valid at that midnight.
std::int64_t LocalMidnight(int year, int month, int day) {
    std::tm midnight{};
    midnight.tm_year = year;
    midnight.tm_mon = month;
    midnight.tm_mday = day;
    midnight.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&midnight));
}

}  // namespace

std::string_view PeriodName(Period period) {
    switch (period) {
        case Period::Day:
            return "day";
        case Period::Week:
            return "week";
        case Period::Month:
            return "month";
        case Period::Total:
            break;
    }
    return "total";
}

PeriodKey PeriodOf(Period period, std::int64_t unixSeconds) {
    const std::tm now = LocalTime(unixSeconds);
    switch (period) {
        case Period::Day:
            return {period, LocalMidnight(now.tm_year, now.tm_mon, now.tm_mday)};
        case Period::Week: {
            // tm_wday counts from Sunday as 0: Monday gives (1 + 6) % 7 = 0 and Sunday (0 + 6) % 7
            // = 6.
            const int daysSinceMonday = (now.tm_wday + 6) % 7;
            return {period, LocalMidnight(now.tm_year, now.tm_mon, now.tm_mday - daysSinceMonday)};
        }
        case Period::Month:
            return {period, LocalMidnight(now.tm_year, now.tm_mon, 1)};
        case Period::Total:
            break;
    }
    return {Period::Total, 0};
}

std::int64_t SecondsToEndOfDay(std::int64_t unixSeconds) {
    const std::tm now = LocalTime(unixSeconds);
    // Going by the calendar rather than adding 86400 keeps days of 23 or 25 hours right.
    const std::int64_t next = LocalMidnight(now.tm_year, now.tm_mon, now.tm_mday + 1);
    const std::int64_t left = next - unixSeconds;
    return left > 0 ? left : 1;
}

}  // namespace server
