#include "ui/UISound.h"

#include "audio/SimpleAudioManager.h"
#include "platform/core/World.h"

void PlayUISound(platform::World& world, const std::string& name) {
    if (auto* player = world.GetService<UISoundPlayer>()) {
        player->PlayUISound(name);
        return;
    }
    // The game's one sound manager, on the object that carries the managers.
    if (auto* manager = world.FindComponent<SimpleAudioManager>()) manager->PlayOneShot(name);
}
