#pragma once

#include "platform/ui/Sprite.h"

// The main menu's own pictures, drawn in code in the interface's palette: the backdrop, the
// round buttons with their icons, and the small marks of the settings and the set picker.
namespace menus::art {

// Felt fading to dark walnut at the edges; small, and stretched over the whole screen.
platform::ui::SpriteRef Backdrop();
// A brass ring around walnut, for the round buttons.
platform::ui::SpriteRef CircleButton();
platform::ui::SpriteRef GearIcon();
platform::ui::SpriteRef InfoIcon();
platform::ui::SpriteRef BackIcon();
platform::ui::SpriteRef LockIcon();
platform::ui::SpriteRef CheckIcon();
// A die showing five, for automatic throwing.
platform::ui::SpriteRef DieIcon();
// A die showing `value` (1...6).
platform::ui::SpriteRef DieFace(int value);
// The red stroke drawn over the die while automatic throwing is off.
platform::ui::SpriteRef StrikeIcon();
platform::ui::SpriteRef CupIcon();
platform::ui::SpriteRef BoardIcon();
// Two triangles pointing left and right, for stepping through a choice.
platform::ui::SpriteRef ArrowIcon(bool right);

}  // namespace menus::art
