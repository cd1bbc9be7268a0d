#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/Sprite.h"

namespace content::ui {

// The interface's look: walnut wood framed in brass, cream panels, green felt for the main
// action, as on the board. Generated in code once per run, sliced so that they stay crisp at
// any size (1 pixel = 1 layout unit, the reference resolution of 2560 × 1440).
namespace palette {
glm::vec4 Ink();       // dark text on cream and brass
glm::vec4 Cream();     // light text on wood
glm::vec4 Brass();     // highlights, numbers
glm::vec4 Felt();      // the board's green
glm::vec4 Backdrop();  // the dimming behind a window
}  // namespace palette

enum class ButtonStyle { Brass, Felt, Wood };

platform::ui::SpriteRef FrameSprite();
platform::ui::SpriteRef PanelSprite();
platform::ui::SpriteRef RowSprite();
platform::ui::SpriteRef ButtonSprite(ButtonStyle style);
platform::ui::SpriteRef CloseSprite();
platform::ui::SpriteRef SwitchTrackSprite();
platform::ui::SpriteRef SwitchHandleSprite();
platform::ui::SpriteRef SwitchHandleActiveSprite();
// The five tab looks in the order the tab view uses them: selected, plain, right of the
// selected, left of the selected, between two of those.
std::vector<platform::ui::SpriteRef> TabSprites();
// A soft white disc, for round masks and avatar backgrounds.
platform::ui::SpriteRef DiscSprite();
// A brass crown with three points, for the winner of a match.
platform::ui::SpriteRef CrownSprite();
// Bursts of gold, red and green sparks on transparent ground, celebrating a won match.
platform::ui::SpriteRef FireworksSprite();

class Raster;
// A sprite painted by `paint` now, and again should a later renderer ask for the pixels it
// gave up once uploaded: `paint` must paint the same picture every time.
platform::ui::SpriteRef PaintedSprite(std::string name, std::function<Raster()> paint);

}  // namespace content::ui
