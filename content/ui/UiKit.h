#pragma once

#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "content/ui/UiArt.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/WindowUIE.h"

namespace platform::animation {
class AnimatorController;
}
class ButtonUIE;
class ScrollTable;
class SettingSwitcherUIE;
class TabsViewUIE;

// Builders for the object templates of the game's windows and screens, in the look of
// UiArt. Every builder creates its object as the last child of `parent` with the child names
// the scripts look up, and returns the script (or the object) for the caller to configure.
namespace content::ui {

using platform::SceneObject;
using platform::World;

// The shape a portrait screen is fitted around: the arrangements of the menu and the game
// screen are laid out for this width.
inline constexpr glm::vec2 kPortraitCanvas{1440.0f, 2200.0f};

// The interface root: a canvas with the reference resolution 2560 × 1440, matched by height,
// or on a portrait screen fitted around kPortraitCanvas.
SceneObject* MakeCanvas(World& world, const std::string& name = "Canvas");

// A plain object with a layout rectangle placed at one anchor.
platform::ui::RectTransform* MakeRect(World& world, SceneObject* parent, const std::string& name,
                                      glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                                      glm::vec2 pivot = glm::vec2(0.5f));
platform::ui::Text* MakeLabel(
    World& world, SceneObject* parent, const std::string& name, const std::string& text,
    float fontSize, glm::vec2 pos, glm::vec2 size,
    platform::ui::TextAlignment alignment = platform::ui::TextAlignment::Center,
    glm::vec4 color = palette::Cream());
platform::ui::Image* MakeImage(World& world, SceneObject* parent, const std::string& name,
                               platform::ui::SpriteRef sprite, glm::vec2 pos, glm::vec2 size);
// An image that only decorates: taps go through it to what lies under it.
platform::ui::Image* MakeDecor(World& world, SceneObject* parent, const std::string& name,
                               platform::ui::SpriteRef sprite, glm::vec2 pos, glm::vec2 size);

// The tap-and-blink animation of buttons: "ButtonTap" with its marked moment at 0.1 s, and
// the "BlinkOn" / "BlinkOff" triggers.
std::shared_ptr<const platform::animation::AnimatorController> ButtonAnimator();

// An animated button with a centred label ("Label"); its pointer action is bound to Tap.
ButtonUIE* MakeButton(World& world, SceneObject* parent, const std::string& name,
                      const std::string& label, glm::vec2 pos, glm::vec2 size,
                      ButtonStyle style = ButtonStyle::Brass);
// The on/off switch: track, "SwitcherHanle" and "SwitcherHandleActive"; tapping it switches.
SettingSwitcherUIE* MakeSwitch(World& world, SceneObject* parent, const std::string& name,
                               glm::vec2 pos);
// Four tabs along the top of `size` ("Tab1".."Tab4" holding "TabImage1".."TabImage4" and
// their labels) over four views "View1".."View4" filling the rest.
TabsViewUIE* MakeTabs(World& world, SceneObject* parent, const std::string& name, glm::vec2 pos,
                      glm::vec2 size, const std::array<std::string, 4>& labels);
// A scrolling list: a masked scroll view holding "Content", with a ScrollTable of rows of
// `rowHeight` on cream row backgrounds.
ScrollTable* MakeList(World& world, SceneObject* parent, const std::string& name, glm::vec2 pos,
                      glm::vec2 size, float rowHeight);

// A window after the template contract: the window object (canvas group and script W),
// "Background" (a full-screen dimming with a Dimmer), "WindowFrame" (the wooden frame of
// `frameSize`, hidden until opened) with "Title" and the close button "ButtonClose", which
// closes the window. Content goes into the frame: `WindowFrameOf(script)`.
template <typename W = WindowUIE>
W* MakeWindow(World& world, SceneObject* parent, const std::string& name, glm::vec2 frameSize,
              const std::string& title);
SceneObject* WindowFrameOf(WindowUIE* window);

namespace detail {
// Everything of MakeWindow except the script.
SceneObject* BuildWindow(World& world, SceneObject* parent, const std::string& name,
                         glm::vec2 frameSize, const std::string& title);
void FinishWindow(WindowUIE* window);
}  // namespace detail

template <typename W>
W* MakeWindow(World& world, SceneObject* parent, const std::string& name, glm::vec2 frameSize,
              const std::string& title) {
    SceneObject* root = detail::BuildWindow(world, parent, name, frameSize, title);
    W* window = root->AddComponent<W>();
    detail::FinishWindow(window);
    return window;
}

}  // namespace content::ui
