#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {
class CanvasGroup;
}

// The phases a DraggHandler reports.
enum class DragPhase { Initialize = 0, Begin = 1, Drag = 2, End = 3 };

// Raises onClick on a tap of its object, unless disabled.
class ClickHandler : public platform::Component, public platform::ui::IPointerClickHandler {
public:
    bool disableHandler = false;
    platform::Event<platform::ui::PointerEventData&> onClick;
    void OnPointerClick(platform::ui::PointerEventData& e) override;
};

// Raises onDrag for each phase of a drag of its object; the end also plays "click".
class DraggHandler : public platform::Component,
                     public platform::ui::IInitializePotentialDragHandler,
                     public platform::ui::IBeginDragHandler,
                     public platform::ui::IDragHandler,
                     public platform::ui::IEndDragHandler {
public:
    bool disableHandler = false;
    platform::Event<platform::ui::PointerEventData&, DragPhase> onDrag;
    void OnInitializePotentialDrag(platform::ui::PointerEventData& e) override;
    void OnBeginDrag(platform::ui::PointerEventData& e) override;
    void OnDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;
};

// Raises onDrop when something dragged is released over its object.
class DropHandler : public platform::Component, public platform::ui::IDropHandler {
public:
    bool disableHandler = false;
    platform::Event<platform::ui::PointerEventData&> onDrop;
    void OnDrop(platform::ui::PointerEventData& e) override;
};

// Follows the pointer while dragged, drawn over its siblings, and lets hits through to what is
// under it meanwhile (through its canvas group), so the object below receives the drop.
class Draggable : public platform::Component,
                  public platform::ui::IBeginDragHandler,
                  public platform::ui::IDragHandler,
                  public platform::ui::IEndDragHandler {
public:
    platform::ObjectRef<platform::ui::CanvasGroup> canvasGroup;
    void OnBeginDrag(platform::ui::PointerEventData& e) override;
    void OnDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;

protected:
    void OnCreate() override;
};
