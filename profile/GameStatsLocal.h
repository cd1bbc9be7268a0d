#pragma once

#include <cstdint>

// The results of the last finished match, kept in the profile for the result window and the
// server.
struct GameStatsLocal {
    std::int32_t game_type = 0;
    // Whole seconds.
    std::int32_t game_time = 0;
    // Player 1's throws.
    std::int32_t game_dices = 0;
    // Checkers the loser still had on the board.
    std::int32_t game_chips = 0;
};
