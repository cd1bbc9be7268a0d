#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

namespace platform {
class World;
}

// Sprites by name or by position, set in the scene.
class SpritesCollection : public platform::Component {
public:
    std::vector<platform::ui::SpriteRef> sprites;

    // The first sprite with exactly that name, or none.
    platform::ui::SpriteRef GetSprite(const std::string& spriteName) const;
    // None for an index beyond the list (or below 0).
    platform::ui::SpriteRef GetSprite(std::int32_t spriteIndex) const;
};

namespace SpritesCatalog {

// The resource folders sprites are loaded from by path: Folders::avatars + a record's picture.
struct Folders {
    static constexpr const char* avatars = "avatars/";
    static constexpr const char* chips = "chips/";
};

// The sprite at `path` of the shipped sprites ("avatars/avatar_01"), or none when it does not
// exist; an image given a missing sprite is left as it was by its callers.
platform::ui::SpriteRef LoadSprite(platform::World& world, const std::string& path);

}  // namespace SpritesCatalog
