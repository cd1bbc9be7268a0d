#pragma once

#include <string>

namespace platform {
class World;
}

// What the interface's controls play their sounds through ("button-press", "click"): the
// game's sound manager registers itself as this service of the world. Without one the controls
// are silent.
class UISoundPlayer {
public:
    virtual ~UISoundPlayer() = default;
    virtual void PlayUISound(const std::string& name) = 0;
};

// Plays `name` through the world's UISoundPlayer, if there is one.
void PlayUISound(platform::World& world, const std::string& name);
