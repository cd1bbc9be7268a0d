#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DictTypes.h"

class DataManager;
namespace Korvi::Utils {
class UNIXTime;
}

// The rules of the progression loop, kept apart from the windows that show them: levels from
// wins, the day code of the wins counters, and the store's numbers read the way every caller
// reads them.
namespace progression {

using LevelRows = std::vector<std::shared_ptr<DictTypes::levels>>;

// The level reached with `wins`: the last row passed, in table order, before the first row that
// needs more wins; none when the first row already needs more.
const DictTypes::levels* ReachedLevel(const LevelRows& levels, std::int32_t wins);

// The level a check raises the player to, or none when nothing changes: no level reached, or the
// stored level already at it or above (a level delivered by the server stays).
std::optional<std::int32_t> LevelAfterCheck(const LevelRows& levels, std::int32_t wins,
                                            std::int32_t storedLevel);

// Wins still needed for the first row that needs more than `wins`; 0 past the last row.
std::int32_t WinsToNextLevel(const LevelRows& levels, std::int32_t wins);

// The local date as day, month and four-digit year read as one number (25122026), the form of
// "last_win_date".
std::int32_t DayCode(const Korvi::Utils::UNIXTime& time);

// "last_win_date" holds its day code in its text, exactly: the number part, a float, rounds
// codes above 2^24 (17012027 reads 17012028, the code of a year later). The number is still
// written, and a store of an older version, which has only the number, is compared as it
// stored it.
void StoreWinDay(DataManager& store, std::int32_t dayCode);
bool IsWinDay(DataManager& store, std::int32_t dayCode);

// The number part of a variable, truncated toward zero.
std::int32_t Number(DataManager& store, const std::string& name);

}  // namespace progression
