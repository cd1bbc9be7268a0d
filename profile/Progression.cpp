/*
 * Turns win counts into levels and dates into day codes, and reads and changes the store's numbers
 * as whole values. The level functions stop at the first row that needs more wins, so the rows
 * must be sorted by wins.
 */
#include "profile/Progression.h"

#include "data/DataManager.h"
#include "util/UNIXTime.h"

namespace progression {

const DictTypes::levels* ReachedLevel(const LevelRows& levels, std::int32_t wins) {
    const DictTypes::levels* reached = nullptr;
    for (const auto& row : levels) {
        // With rows for 0, 10 and 30 wins, 12 wins stop at the third row and reach the second.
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
    // 5 March 2026 gives 5032026; the day has no leading zero.
    return time.day() * 1000000 + time.month() * 10000 + time.year();
}

std::int32_t Number(DataManager& store, const std::string& name) {
    return static_cast<std::int32_t>(store.GetVariable(name).number);
}

void AddToNumber(DataManager& store, const std::string& name, std::int32_t delta) {
    DataVariable var = store.GetVariable(name);
    var.number = static_cast<float>(static_cast<std::int32_t>(var.number) + delta);
    store.SetVariable(var);
}

}  // namespace progression
