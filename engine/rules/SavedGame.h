#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/Board.h"

// The saved-game text: one line of JSON written at the end of every round and read back when a
// match of the same type resumes.
namespace rules {

// {"gameTime":"95", "dicesDrop":"7","chipPosition":[[1, 13, 0, 1], ...]}: one entry per checker,
// [in-game, position, mileage, colour], in the order given.
std::string savedGameText(float gameTime, int32_t diceDrops,
                          const std::vector<const ChipData*>& chips);

struct SavedChip {
    bool in_game = true;
    int32_t chipPosition = 0;
    int32_t mileage = 0;
};

struct SavedGameData {
    int32_t gameTime = 0;
    int32_t diceDrops = 0;
    // Entry k - 1 of a colour belongs to that colour's checker with id k.
    std::vector<SavedChip> color1;
    std::vector<SavedChip> color2;
};

struct SavedGameParse {
    std::optional<SavedGameData> data;
    // Why the text was refused; empty when it was accepted.
    std::string error;
};

// Reads and checks a saved text for a match of `gameType`. A text is refused when it is not
// JSON, has no "gameTime", has other than 15 checkers of each colour, or describes a position
// play cannot reach (a checker off its path, a mileage that does not match its point, two
// colours on one point, a colour with nothing left on the board, a checker on a bar in the long
// variant) or counters no real match reaches. Never throws.
SavedGameParse parseSavedGame(const std::string& text, int32_t gameType);

}  // namespace rules
