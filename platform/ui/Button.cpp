#include "platform/ui/Button.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UISystem.h"

namespace platform::ui {

bool Button::IsInteractable() const {
    return interactable && UISystem::GroupsAllowInteraction(object());
}

glm::vec4 Button::CurrentTint() const {
    if (!IsInteractable()) return disabledTint;
    return pressed_ ? pressedTint : glm::vec4(1.0f);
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

}  // namespace platform::ui
