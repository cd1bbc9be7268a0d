/*
 * Works out levels from a table of win thresholds and keeps a day code in the store. The level
 * functions stop at the first row that needs more wins, so the rows must be in ascending order of
 * wins. The day functions share one variable, written as text and number and read from the text
 * first.
 */
#include "profile/Progression.h"

#include <charconv>
#include <string>

#include "data/DataManager.h"
#include "util/UNIXTime.h"

namespace progression {

const DictTypes::levels* ReachedLevel(const LevelRows& levels, std::int32_t wins) {
    const DictTypes::levels* reached = nullptr;
    for (const auto& row : levels) {
        // With thresholds 0, 5 and 12, 7 wins stop at the third row and return the second; the row
        // stays owned by `levels`.
        if (row->wins > wins) break;
        reached = row.get();
    }
    return reached;
}

std::optional<std::int32_t> LevelAfterCheck(const LevelRows& levels, std::int32_t wins,
                                            std::int32_t storedLevel) {
    const DictTypes::levels* reached = ReachedLevel(levels, wins);
    if (!reached || storedLevel >= reached->id) return std::nullopt;
    return reached->id;
}

std::int32_t WinsToNextLevel(const LevelRows& levels, std::int32_t wins) {
    for (const auto& row : levels) {
        if (row->wins > wins) return row->wins - wins;
    }
    return 0;
}

std::int32_t DayCode(const Korvi::Utils::UNIXTime& time) {
    return time.day() * 1000000 + time.month() * 10000 + time.year();
}

namespace {
constexpr const char* kWinDay = "last_win_date";
}  // namespace

void StoreWinDay(DataManager& store, std::int32_t dayCode) {
    // Read first, so that setting the number and text keeps whatever else the variable holds.
    DataVariable day = store.GetVariable(kWinDay);
    day.number = static_cast<float>(dayCode);
    day.text = std::to_string(dayCode);
    store.SetVariable(day);
}

bool IsWinDay(DataManager& store, std::int32_t dayCode) {
    const DataVariable day = store.GetVariable(kWinDay);
    if (day.text && !day.text->empty()) {
        std::int32_t stored = 0;
        const char* end = day.text->data() + day.text->size();
        const auto [at, error] = std::from_chars(day.text->data(), end, stored);
        if (error == std::errc() && at == end) return stored == dayCode;
    }
    // The day code is rounded to a float just as the stored number was, so equal codes still
    // match.
    return day.number == static_cast<float>(dayCode);
}

std::int32_t Number(DataManager& store, const std::string& name) {
    return static_cast<std::int32_t>(store.GetVariable(name).number);
}

}  // namespace progression
