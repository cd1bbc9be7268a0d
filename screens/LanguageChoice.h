#pragma once

#include "data/Language.h"

namespace platform {
class World;
}

// Stores the player's interface language, switches the texts to it and builds the main menu
// again in it, with the settings window open where the choice was made.
void ChooseInterfaceLanguage(platform::World& world, Language language);
