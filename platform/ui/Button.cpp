/*
 * Turns pointer callbacks into pressed and hovered flags, from which Tint picks a colour, and
 * raises onClick when a click arrives while the button is interactable.
 */
#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UISystem.h"

namespace platform::ui {

bool Button::IsInteractable() const {
    return interactable && UISystem::GroupsAllowInteraction(object());
}

glm::vec4 Button::Tint(bool clickable) const {
    // The tests run in order of precedence: a button made non-interactable in mid-press shows
    // disabledTint at once, although pressed_ is still set.
    if (!clickable) return disabledTint;
    if (pressed_) return pressedTint;
    if (hovered_) {
        // Passing over buttons while pressing or dragging something else lights none of them.
        const UISystem* ui = UISystem::Find(world());
        if (!ui || !ui->pointerPressActive()) return hoverTint;
    }
    return glm::vec4(1.0f);
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
}

void Button::OnPointerExit(PointerEventData&) {
    hovered_ = false;
}

void Button::OnDisable() {
    pressed_ = hovered_ = false;
}

}  // namespace platform::ui
