#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"

// The results of the last finished match, kept for the result window and the server.
struct GameStatsLocal {
    int32_t game_type = 0;
    // Whole seconds.
    int32_t game_time = 0;
    // Player 1's throws.
    int32_t game_dices = 0;
    // Checkers the loser still had on the board.
    int32_t game_chips = 0;
};

// The player's profile as far as the match needs it: the profile and server work completes it.
class PlayerData : public platform::Component {
public:
    std::optional<GameStatsLocal> lastGameResults;
    // The player's id on the game server; 0 or 1 means none yet.
    int32_t id = 0;
};
