#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class RectTransform;

// A scroll view: dragging inside it or turning the mouse wheel over it moves `content` within
// `viewport` (the scroll view's own rectangle when unset) along the enabled axes. The content
// is kept covering the viewport; content smaller than the viewport sits at its top left.
// Put a Mask on the viewport to clip the content.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ObjectRef<RectTransform> content;
    ObjectRef<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    // Layout units moved per step of the wheel.
    float scrollSensitivity = 80.0f;
    // Raised with the content's anchored position whenever a drag or the wheel moves it.
    Event<glm::vec2> onValueChanged;

    bool dragging() const { return dragging_; }
    // Moves the content back inside the limits; the interface system calls it every frame.
    void ClampContent();

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    // Moves the content by a distance in canvas pixels.
    void MoveContent(glm::vec2 pixels);
    bool dragging_ = false;
};

}  // namespace platform::ui
