/*
 * Tests UNIXTime, which holds a 32-bit count of seconds along with the local calendar fields
 * worked out from it. The results depend on two pieces of process-wide state, the TZ variable and
 * the clock behind Now, so the tests replace them through scoped objects that put the old state
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "util/UNIXTime.h"

namespace Korvi::Utils {
namespace {

// Sets TZ for one test and restores it after.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        // The value is copied at once, since setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", tz, 1);
        // The C library picks up the changed variable here.
        tzset();
    }
    ~TimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            // An unset TZ means the system's default zone, which an empty value would not restore.
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set beforehand.
    std::optional<std::string> saved_;
};

TEST(UNIXTime, LocalFieldsFollowTheTimeZone) {
    struct Case {
        const char* tz;
        std::int32_t seconds;
        DateTime local;
        std::int32_t offset;
    };
    // In POSIX TZ text the sign counts westward, so JST-9 is nine hours ahead of UTC and its
    // offset is +32400.
    const Case cases[] = {
        {"UTC0", 0, {1970, 1, 1, 0, 0, 0}, 0},
        {"JST-9", 0, {1970, 1, 1, 9, 0, 0}, 9 * 3600},
        // West of UTC the epoch is still 1969 locally.
        {"EST5", 0, {1969, 12, 31, 19, 0, 0}, -5 * 3600},
        {"UTC0", 1798675200, {2026, 12, 31, 0, 0, 0}, 0},
        {"UTC0", -1, {1969, 12, 31, 23, 59, 59}, 0},
    };
    for (const Case& c : cases) {
        // The zone has to be in place before the UNIXTime is built from the seconds.
        TimeZone zone(c.tz);
        const UNIXTime t(c.seconds);
        EXPECT_EQ(t.dateTime, c.local) << c.tz << " " << c.seconds;
        EXPECT_EQ(t.dateTimeOffset.offsetSeconds, c.offset) << c.tz;
        EXPECT_EQ(t.year(), c.local.year);
        EXPECT_EQ(t.day(), c.local.day);
        EXPECT_EQ(t.hour(), c.local.hour);
    }
}

TEST(UNIXTime, AddDaysMovesOnlyTheSeconds) {
    TimeZone zone("UTC0");
    UNIXTime t(0);
    EXPECT_EQ(t.AddDays(1), 86400);
    EXPECT_EQ(t.ToInt(), 86400);
    // The calendar fields still show the first day although the count has moved on, and ToString
    // follows the fields.
    EXPECT_EQ(t.day(), 1);
    EXPECT_EQ(t.ToString(), "1970-01-01 00:00:00");
}

TEST(UNIXTime, ConversionsWrapAt32BitsInsteadOfOverflowing) {
    EXPECT_EQ(UNIXTime::DaysToSeconds(2), 172800);
    EXPECT_EQ(UNIXTime::HoursToSeconds(-3), -10800);
    EXPECT_EQ(UNIXTime::MinutesToSeconds(5), 300);
    // 24856 days are 2147558400 seconds, above the 32-bit maximum of 2147483647, so the result
    // wraps to -2147408896.
    EXPECT_EQ(UNIXTime::DaysToSeconds(24856),
              static_cast<std::int32_t>(24856LL * 86400 - (1LL << 32)));
    UNIXTime late(2147483647);
    EXPECT_EQ(late.AddDays(1), static_cast<std::int32_t>(2147483647LL + 86400 - (1LL << 32)));
}

TEST(UNIXTime, NowComesFromTheClockAndTodayIsTheCurrentInstant) {
    const std::int64_t wall = std::time(nullptr);
    // The two seconds of slack allow for the clock ticking between the two readings.
    EXPECT_NEAR(UNIXTime::Now(), wall, 2);
    {
        // The inner block ends the fake clock's life, so the last check sees real time again.
        UNIXTime::ScopedClock clock(1798675200 + 3600 * 13);
        TimeZone zone("UTC0");
        EXPECT_EQ(UNIXTime::Now(), 1798675200 + 3600 * 13);
        EXPECT_EQ(UNIXTime::Today().hour(), 13);
        clock.Advance(86400);
        EXPECT_EQ(UNIXTime::Today().dateTime, (DateTime{2027, 1, 1, 13, 0, 0}));
        // Past 2038 the seconds wrap, as a 32-bit count does.
        clock.Set(1LL << 31);
        EXPECT_EQ(UNIXTime::CurrentUnixTimeSeconds(), INT32_MIN);
    }
    EXPECT_NEAR(UNIXTime::Now(), wall, 2);
}

}  // namespace
}  // namespace Korvi::Utils
