#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"

// Values handed from one scene to the next.
class Variables : public platform::Component {
public:
    // Game type of the next game: 1 classic, 2 long.
    std::int32_t CurrentGameType = 1;
    // "SinglePlayer" once a game has been started from the menu.
    std::string previousScene;
    // Shown after a slash behind the player's key count in the menu.
    std::int32_t KeysPerChest = 10;
    // The main menu opens its settings window at once: it was built again for a new language
    // while the player was choosing it.
    bool reopenSettings = false;
    // The computer's opponent for this run's matches, "standard" or "strong", over the player's
    // stored choice (the variable "opponent_strong"); empty: the stored choice.
    std::string opponentForRun;
    // A position text the run's matches start from (checked before the run); empty: the start
    // position or the saved game.
    std::string positionForRun;
    // A folder each finished match of the run is written to as a match file (checked before
    // the run); empty: none.
    std::string exportDirForRun;
};
