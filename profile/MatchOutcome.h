#pragma once

#include <cstdint>

#include "engine/rules/OpponentKind.h"
#include "profile/GameStatsLocal.h"

// How a match ended: what the match raises at its end, and what the records, the game server's
// win report and the result window are handed.
struct MatchOutcome {
    // 1 the human, 2 the computer.
    int32_t winner = 0;
    GameStatsLocal results;
    // The match's game time with its fraction: the win report sends it as the device writes
    // numbers, the records keep the whole seconds of `results`.
    float gameTime = 0.0f;
    // Who played the computer's side.
    rules::OpponentKind opponent = rules::OpponentKind::Standard;
    // Played from a position the run was given: the player's records and ratings leave it out.
    bool fromPosition = false;
};
