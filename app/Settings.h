#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

// Fixed game settings; the scene configuration may override any of them.
class Settings : public platform::Component {
public:
    // Sent to the game server as "game_version".
    std::string appVersion = "1.0.0/ru";
    // Keys that opening the chest costs.
    std::int32_t keysToOpenChest = 1;
    // Award probabilities of the chest; the chest uses the first entry.
    std::vector<float> chestAwardsProps;
    // Keys given for reaching a new level.
    std::int32_t keysForNewLevel = 1;
    // The developer panel in the main menu (--dev).
    bool developerPanel = false;
    // The about window's links, from the data folder's settings.json; an empty one is not
    // offered.
    std::string siteLink;
    std::string mailLink;
    std::string policyLink;
};
