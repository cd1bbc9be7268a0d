/*
 * Turns pointer callbacks into events and lets an object be dragged about. The click, drag and
 * drop handlers test their disable flag on every call, so it can be changed in the middle of a
 * drag; Draggable has no such flag and works apart from them.
 */
#include "ui/PointerHandlers.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UISound.h"

using platform::ui::PointerEventData;

void ClickHandler::OnPointerClick(PointerEventData& e) {
    if (!disableHandler) onClick.Raise(e);
}

void DraggHandler::OnInitializePotentialDrag(PointerEventData& e) {
    if (!disableHandler) onDrag.Raise(e, DragPhase::Initialize);
}
void DraggHandler::OnBeginDrag(PointerEventData& e) {
    if (!disableHandler) onDrag.Raise(e, DragPhase::Begin);
}
void DraggHandler::OnDrag(PointerEventData& e) {
    if (!disableHandler) onDrag.Raise(e, DragPhase::Drag);
}
void DraggHandler::OnEndDrag(PointerEventData& e) {
    if (disableHandler) return;
    PlayUISound(world(), "click");
    onDrag.Raise(e, DragPhase::End);
}

void DropHandler::OnDrop(PointerEventData& e) {
    if (!disableHandler) onDrop.Raise(e);
}

void Draggable::OnCreate() {
    canvasGroup = object().GetComponent<platform::ui::CanvasGroup>();
}

void Draggable::OnBeginDrag(PointerEventData&) {
    if (canvasGroup) canvasGroup->blocksRaycasts = false;
}

void Draggable::OnDrag(PointerEventData& e) {
    const glm::vec3 p = object().Position();
    // Adding the delta rather than jumping to the pointer keeps the spot where the object was
    // grabbed; z is untouched.
    object().SetPosition({p.x + e.delta.x, p.y + e.delta.y, p.z});
    object().SetAsLastSibling();
}

void Draggable::OnEndDrag(PointerEventData&) {
    if (canvasGroup) canvasGroup->blocksRaycasts = true;
}
