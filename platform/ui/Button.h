#pragma once

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

// A tappable control. `onClick` is raised on a tap while the button is clickable: its own
// `interactable` flag and every canvas group above it allow it. Enter or Space press the button
// that has the keyboard focus the same way (UISystem). The graphics of the button's object and
// its descendants are tinted while it is pressed, while the pointer is over it with no press
// going on, and while it is not clickable.
class Button : public Component,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool interactable = true;
    // Tab visits buttons of a lower order first; buttons of one order go in reading order (rows
    // from the top, each from the left). A screen's main button takes a negative order.
    int focusOrder = 0;
    Event<> onClick;
    glm::vec4 pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
    // Above 1 on purpose: the canvas clamps each channel, so light art brightens and white stays.
    glm::vec4 hoverTint{1.1f, 1.1f, 1.1f, 1.0f};
    glm::vec4 disabledTint{0.62f, 0.62f, 0.62f, 0.55f};

    // `interactable` and no canvas group above forbidding interaction.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    // Whether the pointer is over the button (its enter came, its exit not yet).
    bool hovered() const { return hovered_; }
    // The tint the button's graphics are drawn with now.
    glm::vec4 CurrentTint() const { return Tint(IsInteractable()); }
    // The same for a caller that already knows whether the button is clickable.
    glm::vec4 Tint(bool clickable) const;

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    // A hidden button gets no exit or release: it must not come back hovered or pressed.
    void OnDisable() override;

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

// Clips everything below its object to the object's rectangle, for hits as for drawing.
class Mask : public Component {
public:
    // Whether the graphic on the mask's own object is drawn.
    bool showMaskGraphic = true;
};

}  // namespace platform::ui
