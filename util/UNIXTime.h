#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace Korvi::Utils {

// A calendar date and clock time, without a zone.
struct DateTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// A local date and time with its offset from UTC.
struct DateTimeOffset {
    DateTime dateTime;
    std::int32_t offsetSeconds = 0;
    friend bool operator==(const DateTimeOffset&, const DateTimeOffset&) = default;
};

// Seconds since the Unix epoch, with the same instant as local clock time (through the C
// library's time zone handling, so TZ is honoured). The local fields describe the instant given
// to the constructor; AddDays moves unixSeconds alone.
class UNIXTime {
public:
    explicit UNIXTime(std::int32_t unixSeconds = 0);

    std::int32_t unixSeconds;
    DateTime dateTime;
    DateTimeOffset dateTimeOffset;

    // The current time in whole seconds since the epoch, truncated to 32 bits.
    static std::int32_t Now() { return CurrentUnixTimeSeconds(); }
    // The current instant (not midnight).
    static UNIXTime Today() { return UNIXTime(Now()); }
    static std::int32_t CurrentUnixTimeSeconds();

    int second() const { return dateTime.second; }
    int minute() const { return dateTime.minute; }
    int hour() const { return dateTime.hour; }
    int day() const { return dateTime.day; }
    int month() const { return dateTime.month; }
    int year() const { return dateTime.year; }

    // Products beyond 32 bits wrap around, as every 32-bit time value here does.
    static std::int32_t DaysToSeconds(std::int32_t d);
    static std::int32_t HoursToSeconds(std::int32_t h);
    static std::int32_t MinutesToSeconds(std::int32_t m);

    std::int32_t ToInt() const { return unixSeconds; }
    // "YYYY-MM-DD HH:MM:SS" of the local time.
    std::string ToString() const;
    // unixSeconds += days × 86400; returns the new unixSeconds.
    std::int32_t AddDays(std::int32_t days);

    // Replaces the wall clock of Now, Today and CurrentUnixTimeSeconds while it lives, so tests
    // can cross midnight or a week; the previous clock comes back when it ends.
    class ScopedClock {
    public:
        explicit ScopedClock(std::int64_t unixSeconds);
        ~ScopedClock();
        ScopedClock(const ScopedClock&) = delete;
        ScopedClock& operator=(const ScopedClock&) = delete;
        void Set(std::int64_t unixSeconds) { now_ = unixSeconds; }
        void Advance(std::int64_t seconds) { now_ += seconds; }
        std::int64_t Current() const { return now_; }

    private:
        std::int64_t now_;
        ScopedClock* previous_;
    };
};

}  // namespace Korvi::Utils
