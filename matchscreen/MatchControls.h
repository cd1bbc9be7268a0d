#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class GameController;
class MatchWindows;

namespace platform {
class SceneObject;
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

// The match screen's controls and their keys: space or the roll control asks for a throw, Esc
// opens the exit dialog (and dismisses it again), F1 the rules, Ctrl+Z takes a move back, F
// hurries the computer's turn, Enter ends a turn that waits for Done. The roll control looks
// pressable only while a throw of the player's is due.
class MatchControls : public platform::Component {
public:
    platform::ObjectRef<GameController> controller;
    platform::ObjectRef<MatchWindows> windows;
    platform::ObjectRef<platform::ui::Button> rollButton;
    // Shown while the turn's last move can be taken back / while the turn waits for Done.
    platform::ObjectRef<platform::ui::Button> undoButton;
    platform::ObjectRef<platform::SceneObject> doneButton;
    // Opens the rules window, which the scene brings.
    std::function<void()> openRules;

protected:
    void OnUpdate() override;
};

// Keeps the board clear of the head-up display on narrow screens: the status line moves into the
// top row or under the corner controls, the hint above the board, and the rules control under the
// pips.
class HudArrange : public platform::Component {
public:
    platform::ui::RectTransform* statusBand = nullptr;
    platform::ui::Text* statusText = nullptr;
    platform::ui::RectTransform* rulesButton = nullptr;
    platform::ui::RectTransform* hintButton = nullptr;

protected:
    void OnUpdate() override;
};
