// The wins a match end counts, over a real metrics store.
#include "profile/MatchStatistics.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "data/DataManager.h"
#include "data/GameStores.h"
#include "profile/MatchOutcome.h"
#include "profile/Progression.h"
#include "tests/data/StoreHarness.h"
#include "util/UNIXTime.h"

namespace {

// Day codes above 2^24 read back as written, and a win a year later to the day (whose code
// the float part of the variable cannot tell apart) starts a new day's count. A store written
// by an older version holds the day only in its number and still counts the same day on.
TEST(MatchStatistics, TodaysWinsFollowTheExactDayOfTheLastWin) {
    struct Case {
        const char* what;
        // Noon UTC of the day of the win.
        std::int64_t now;
        std::int32_t lastWin;
        bool olderStore;
        float todayWins;
    };
    constexpr std::int64_t k17Jan2027 = 1800187200, k17Jan2028 = 1831723200;
    const Case cases[] = {
        {"the same day", k17Jan2027, 17012027, false, 4},
        {"a year later to the day", k17Jan2028, 17012027, false, 1},
        {"the same day in an older store", k17Jan2027, 17012027, true, 4},
        {"the day before", k17Jan2027, 16012027, false, 1},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto run = StartStore([&](DataManager& s) { ConfigureMetricsStore(s, dir.path()); });
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        DataManager& metrics = *run->store;
        Korvi::Utils::UNIXTime::ScopedClock clock(c.now);
        metrics.SetVariable("today_wins", 3);
        if (c.olderStore) {
            metrics.SetVariable("last_win_date", c.lastWin);
        } else {
            DataVariable day = metrics.GetVariable("last_win_date");
            day.number = static_cast<float>(c.lastWin);
            day.text = std::to_string(c.lastWin);
            metrics.SetVariable(day);
        }
        MatchOutcome won;
        won.winner = 1;
        won.results.game_type = 1;
        MatchStatistics(&metrics).OnMatchEnded(won);
        EXPECT_EQ(metrics.GetVariable("today_wins").number, c.todayWins) << c.what;
        const Korvi::Utils::UNIXTime today = Korvi::Utils::UNIXTime::Today();
        const std::int32_t code = today.day() * 1000000 + today.month() * 10000 + today.year();
        EXPECT_TRUE(progression::IsWinDay(metrics, code)) << c.what;
        if (c.todayWins == 1) {
            EXPECT_EQ(metrics.GetVariable("last_win_date").text, std::to_string(code)) << c.what;
        }
    }
}

}  // namespace
