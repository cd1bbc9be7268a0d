#pragma once

#include <vector>

#include "platform/ui/Sprite.h"

// The progression's pictures, drawn in code in the interface's palette: the key, the chest with
// the frames of its opening, the light, glow, rays and sparks of an opened chest, and the small
// icons of the wins panel.
namespace menus::art {

platform::ui::SpriteRef KeyIcon();
// The key pointing down, as it goes into a lock.
platform::ui::SpriteRef KeyDownIcon();
// A brass five-pointed star, the level's badge.
platform::ui::SpriteRef StarIcon();
// A calendar page, for today's wins.
platform::ui::SpriteRef TodayIcon();
// The chest opening, first frame closed, last frame open with its glow.
const std::vector<platform::ui::SpriteRef>& ChestFrames();
// A cone of warm light, narrow at its bottom edge.
platform::ui::SpriteRef LightBeam();
// A soft round glow.
platform::ui::SpriteRef Glow();
// Sixteen soft rays from the middle.
platform::ui::SpriteRef Rays();
// One four-pointed spark.
platform::ui::SpriteRef Spark();

}  // namespace menus::art
