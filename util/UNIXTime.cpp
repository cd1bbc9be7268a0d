/*
 * Converts 32-bit epoch seconds to local calendar fields and supplies the current time. While a
 * ScopedClock lives, time comes from the newest one, otherwise from the system clock. Those clocks
 * form a stack linked through previous_, with its top in CurrentClock. Sums and products are
 * formed in 64 bits and then reduced by Wrap.
 */
#include "util/UNIXTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Korvi::Utils {
namespace {

UNIXTime::ScopedClock*& CurrentClock() {
    static UNIXTime::ScopedClock* clock = nullptr;
    return clock;
}

// Keeps the low 32 bits; the unsigned step makes the reduction modulo 2^32, so 2147483648 becomes
// -2147483648.
std::int32_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

UNIXTime::ScopedClock::ScopedClock(std::int64_t unixSeconds)
    : now_(unixSeconds), previous_(CurrentClock()) {
    CurrentClock() = this;
}

// Restores previous_ unconditionally, so nested clocks must end in reverse order of creation.
UNIXTime::ScopedClock::~ScopedClock() {
    CurrentClock() = previous_;
}

UNIXTime::UNIXTime(std::int32_t seconds) : unixSeconds(seconds) {
    const std::time_t instant = static_cast<std::time_t>(seconds);
    std::tm local{};
    // If the conversion fails, the local fields keep their 1970-01-01 defaults while unixSeconds
    // still holds the argument.
    if (localtime_r(&instant, &local)) {
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
        dateTime = DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour,        local.tm_min,     local.tm_sec};
        dateTimeOffset = DateTimeOffset{dateTime, static_cast<std::int32_t>(local.tm_gmtoff)};
    }
}

std::int32_t UNIXTime::CurrentUnixTimeSeconds() {
    if (const ScopedClock* clock = CurrentClock()) return Wrap(clock->Current());
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return Wrap(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::int32_t UNIXTime::DaysToSeconds(std::int32_t d) {
    return Wrap(std::int64_t{d} * 86400);
}
std::int32_t UNIXTime::HoursToSeconds(std::int32_t h) {
    return Wrap(std::int64_t{h} * 3600);
}
std::int32_t UNIXTime::MinutesToSeconds(std::int32_t m) {
    return Wrap(std::int64_t{m} * 60);
}

std::string UNIXTime::ToString() const {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", dateTime.year, dateTime.month,
                  dateTime.day, dateTime.hour, dateTime.minute, dateTime.second);
    return text;
}

std::int32_t UNIXTime::AddDays(std::int32_t days) {
    unixSeconds = Wrap(std::int64_t{unixSeconds} + std::int64_t{days} * 86400);
    return unixSeconds;
}

}  // namespace Korvi::Utils
