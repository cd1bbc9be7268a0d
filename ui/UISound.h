#pragma once

#include <string>

namespace platform {
class World;
}

// What the interface's controls play their sounds through ("button-press", "click"), when a
// world has it as a service (tests record the sounds this way). Without it the controls play
// through the game's SimpleAudioManager, and without that they are silent.
class UISoundPlayer {
public:
    virtual ~UISoundPlayer() = default;
    virtual void PlayUISound(const std::string& name) = 0;
};

// Plays `name` through the world's UISoundPlayer, else its SimpleAudioManager, if any.
void PlayUISound(platform::World& world, const std::string& name);
