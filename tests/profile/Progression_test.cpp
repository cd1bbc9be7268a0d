// The level rule of the menu's check and the wins panel, on small ladders.
#include "profile/Progression.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "profile/AwardWnd.h"
#include "util/UNIXTime.h"

namespace {

// Builds level rows from pairs of level id and the total wins that level needs, in the order
// given.
progression::LevelRows Ladder(std::vector<std::pair<int, int>> rows) {
    progression::LevelRows levels;
    for (auto [id, wins] : rows) {
        auto row = std::make_shared<DictTypes::levels>();
        row->id = id;
        row->wins = wins;
        levels.push_back(row);
    }
    return levels;
}

TEST(Progression, TheLevelCheckRaisesToTheLevelTheWinsReachOnlyUpwards) {
    // Level 2 takes 5 wins in total and level 3 takes 12, so 11 wins still mean level 2.
    const auto ladder = Ladder({{1, 0}, {2, 5}, {3, 12}});
    struct Case {
        const char* what;
        progression::LevelRows levels;
        int wins, stored;
        // The new level, or empty when the stored one stays. With 5 wins the ladder gives level 2,
        // so a stored 5 is not lowered.
        std::optional<int> raised;
    };
    const Case cases[] = {
        {"one level up", ladder, 5, 1, 2},
        {"two levels passed at once", ladder, 12, 1, 3},
        {"past the last row", ladder, 400, 1, 3},
        {"between two rows", ladder, 11, 1, 2},
        {"already there", ladder, 5, 2, std::nullopt},
        {"a level delivered by the server stays", ladder, 5, 5, std::nullopt},
        {"no first level reached", Ladder({{1, 1}, {2, 5}}), 0, 0, std::nullopt},
        {"a new player reaches the first level", ladder, 0, 0, 1},
        {"no ladder", {}, 10, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progression::LevelAfterCheck(c.levels, c.wins, c.stored), c.raised) << c.what;
}

TEST(Progression, WinsToTheNextLevelAreZeroPastTheLastRow) {
    const auto ladder = Ladder({{1, 0}, {2, 5}, {3, 12}});
    // Counts from the wins so far to the next row: 5 - 0 = 5, then 12 - 5 = 7, and 0 once no row
    // lies above.
    EXPECT_EQ(progression::WinsToNextLevel(ladder, 0), 5);
    EXPECT_EQ(progression::WinsToNextLevel(ladder, 5), 7);
    EXPECT_EQ(progression::WinsToNextLevel(ladder, 12), 0);
}

TEST(Progression, TheDayCodeIsDayMonthAndYearWithoutALeadingZero) {
    Korvi::Utils::UNIXTime t;
    t.dateTime = {2026, 3, 7, 12, 0, 0};
    // 7 * 1000000 + 3 * 10000 + 2026 = 7032026: the month keeps two digits, while the day loses
    // its leading zero.
    EXPECT_EQ(progression::DayCode(t), 7032026);
    t.dateTime = {2026, 12, 25, 0, 0, 0};
    EXPECT_EQ(progression::DayCode(t), 25122026);
}

TEST(AwardDraw, EveryRowCanBeDrawnAndTooSmallTablesDrawNothing) {
    // The fixed seed makes the draws the same on each run.
    platform::Random random(7);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 2000; ++i) {
        const std::optional<std::int32_t> id = AwardWnd::DrawId(5, random);
        ASSERT_TRUE(id);
        ASSERT_GE(*id, 1);
        ASSERT_LE(*id, 5);
        ++seen[static_cast<std::size_t>(*id)];
    }
    // An even draw gives each id about 2000 / 5 = 400 hits, so 300 leaves room for chance but
    // still exposes an id that is hardly ever drawn.
    for (int id = 1; id <= 5; ++id)
        EXPECT_GT(seen[static_cast<std::size_t>(id)], 300) << "the last id too: " << id;
    // A table with a single row draws nothing, just like an empty one.
    EXPECT_FALSE(AwardWnd::DrawId(1, random));
    EXPECT_FALSE(AwardWnd::DrawId(0, random));
}

}  // namespace
