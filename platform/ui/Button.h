#pragma once

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

// A tappable control. `onClick` is raised on a tap while the button is clickable: its own
// `interactable` flag and every canvas group above it allow it. The graphics of the button's
// object and its descendants are tinted while it is pressed and while it is not clickable.
class Button : public Component,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
public:
    bool interactable = true;
    Event<> onClick;
    glm::vec4 pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    glm::vec4 disabledTint{0.62f, 0.62f, 0.62f, 0.55f};

    // `interactable` and no canvas group above forbidding interaction.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    // The tint the button's graphics are drawn with now.
    glm::vec4 CurrentTint() const;

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool pressed_ = false;
};

// Clips everything below its object to the object's rectangle, for hits as for drawing.
class Mask : public Component {
public:
    // Whether the graphic on the mask's own object is drawn.
    bool showMaskGraphic = true;
};

}  // namespace platform::ui
