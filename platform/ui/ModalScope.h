#pragma once

namespace platform::ui {

class Button;

// A part of the interface that takes the keyboard while it is open in front of the rest: a
// pop-up window. A component on the part's root implements it. The front-most open one in draw
// order is the keyboard's scope (without one, the whole interface is): Tab moves only between
// its buttons, Enter presses its default button while no button has the focus, and Esc is its
// own, pressing its cancel button or, without one, nothing. Its buttons are pressed only while
// they could be tapped (shown, interactable).
class IModalScope {
public:
    virtual ~IModalScope() = default;
    // Whether the part is open and takes the keyboard.
    virtual bool IsModalOpen() const = 0;
    // What Enter presses when no button has the focus; null for nothing.
    virtual Button* DefaultButton() const = 0;
    // What Esc presses; null for nothing.
    virtual Button* CancelButton() const = 0;
};

}  // namespace platform::ui
