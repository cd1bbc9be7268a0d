#include "ui/UISound.h"

#include "platform/core/World.h"

void PlayUISound(platform::World& world, const std::string& name) {
    if (auto* player = world.GetService<UISoundPlayer>()) player->PlayUISound(name);
}
