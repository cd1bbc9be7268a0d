#pragma once

#include <glm/vec2.hpp>

namespace platform {
class SceneObject;
}

namespace platform::ui {

// One pointer interaction as the handlers see it. Positions are canvas pixels with y up from
// the bottom of the screen (the space interface objects' world positions are in), so a drag's
// delta can be added to a world position directly.
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 scrollDelta{0.0f};
    // The front-most object under the pointer for this event.
    SceneObject* pointerCurrentRaycast = nullptr;
    // The object that took the press (its click or press handler), and the drag's object.
    SceneObject* pointerPress = nullptr;
    SceneObject* pointerDrag = nullptr;
    bool dragging = false;
    // Whether a release here still counts as a tap; false once a drag of another object began.
    bool eligibleForClick = false;
    // A handler may set it in OnInitializePotentialDrag to start dragging at once.
    bool useDragThreshold = true;
};

// Handler interfaces. A component implements the ones it wants; an event goes to the front-most
// object under the pointer, or else to its nearest ancestor that handles it, and there to every
// enabled component that implements it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A tap: press and release on the same handler without a drag of another object between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// A press that may turn into a drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Something dragged was released over this object.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
// The pointer came over / left the object (the front-most object under it, or the nearest
// ancestor of that which handles the event). Exit comes before the next object's enter.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// The mouse wheel over this object.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// The object became, or stopped being, the one keyboard text goes to.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace platform::ui
