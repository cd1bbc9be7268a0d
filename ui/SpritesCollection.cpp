/*
 * Looks sprites up in a list by a linear search or a checked index, and passes loads by path on to
 * the world's UISystem.
 */
#include "ui/SpritesCollection.h"

#include "platform/ui/UISystem.h"

platform::ui::SpriteRef SpritesCollection::GetSprite(const std::string& spriteName) const {
    for (const auto& s : sprites) {
        if (s && s->name() == spriteName) return s;
    }
    return nullptr;
}

platform::ui::SpriteRef SpritesCollection::GetSprite(std::int32_t spriteIndex) const {
    // The sign is tested before the cast, as -1 would turn into a huge unsigned value.
    if (spriteIndex < 0 || static_cast<std::size_t>(spriteIndex) >= sprites.size()) return nullptr;
    return sprites[static_cast<std::size_t>(spriteIndex)];
}

namespace SpritesCatalog {

platform::ui::SpriteRef LoadSprite(platform::World& world, const std::string& path) {
    return platform::ui::UISystem::Install(world).LoadSprite(path);
}

}  // namespace SpritesCatalog
