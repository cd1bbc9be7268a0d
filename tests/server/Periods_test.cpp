#include "server/Periods.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>

namespace {

// The periods follow the local calendar; Berlin has both summer time changes.
class Periods : public testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

// 2024-05-15 (a Wednesday) 14:30 in Berlin, summer time (UTC+2).
constexpr std::int64_t kWednesday = 1715776200;
constexpr std::int64_t kWednesdayMidnight = 1715724000;  // 2024-05-15 00:00 local
constexpr std::int64_t kMondayMidnight = 1715551200;     // 2024-05-13 00:00 local
constexpr std::int64_t kMayFirstMidnight = 1714514400;   // 2024-05-01 00:00 local

TEST_F(Periods, StartAtLocalMidnightOfTheDayTheMondayAndTheFirst) {
    EXPECT_EQ(server::PeriodOf(server::Period::Day, kWednesday).start, kWednesdayMidnight);
    EXPECT_EQ(server::PeriodOf(server::Period::Week, kWednesday).start, kMondayMidnight);
    EXPECT_EQ(server::PeriodOf(server::Period::Month, kWednesday).start, kMayFirstMidnight);
    EXPECT_EQ(server::PeriodOf(server::Period::Total, kWednesday).start, 0);
    // A Monday is the first day of its own week, and a Sunday the last.
    EXPECT_EQ(server::PeriodOf(server::Period::Week, kMondayMidnight).start, kMondayMidnight);
    EXPECT_EQ(server::PeriodOf(server::Period::Week, kMondayMidnight - 1).start,
              kMondayMidnight - 7 * 86400);
}

TEST_F(Periods, TimeLeftRunsToTheNextLocalMidnight) {
    EXPECT_EQ(server::SecondsToEndOfDay(kWednesday), kWednesdayMidnight + 86400 - kWednesday);
    EXPECT_EQ(server::SecondsToEndOfDay(kWednesdayMidnight), 86400);
    EXPECT_EQ(server::SecondsToEndOfDay(kWednesdayMidnight - 1), 1);
    // 2024-03-31 has 23 hours: clocks go from 02:00 to 03:00.
    constexpr std::int64_t kShortDayMidnight = 1711839600;
    EXPECT_EQ(server::SecondsToEndOfDay(kShortDayMidnight), 23 * 3600);
}

}  // namespace
