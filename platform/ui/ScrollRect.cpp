/*
 * Scrolls a content rectangle within a viewport in answer to drags and the mouse wheel. Both
 * inputs reach MoveContent as canvas pixels; it converts them to the parent's units, shifts the
 * content and lets ClampContent pull it back to the viewport's edges. Clamping compares the two
 * rectangles in canvas pixels, because they may have different parents.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

// The rectangle of `rt` in canvas pixels (rotation is not drawn, so corners suffice).
Rect WorldRect(RectTransform& rt) {
    const Rect r = rt.rect();
    const glm::vec3 a = rt.object().TransformPoint({r.x, r.y, 0.0f});
    const glm::vec3 b = rt.object().TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
    // A negative scale swaps the corners, hence the minimum and the absolute differences.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Returns the shift that closes a gap at either edge. Content that fits is pinned to one side;
// larger content at 20..220 in a view of 0..100 gets -20, and at -150..50 it gets 50.
float Correction(float contentMin, float contentMax, float viewMin, float viewMax, bool alignMin) {
    if (contentMax - contentMin <= viewMax - viewMin) {
        return alignMin ? viewMin - contentMin : viewMax - contentMax;
    }
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0.0f;
}

}  // namespace

void ScrollRect::MoveContent(glm::vec2 pixels) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) pixels.x = 0.0f;
    if (!vertical) pixels.y = 0.0f;
    if (pixels == glm::vec2(0.0f)) return;
    SceneObject* parent = c->object().parent();
    const glm::vec3 scale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    // At a scale of 2, 10 pixels are 5 units; an axis with zero scale does not move.
    const glm::vec2 units(scale.x != 0.0f ? pixels.x / scale.x : 0.0f,
                          scale.y != 0.0f ? pixels.y / scale.y : 0.0f);
    const glm::vec2 before = c->anchoredPosition();
    c->SetAnchoredPosition(before + units);
    ClampContent();
    const glm::vec2 after = c->anchoredPosition();
    // Compared after clamping, so pushing against an edge raises no event.
    if (after != before) onValueChanged.Raise(after);
}

void ScrollRect::ClampContent() {
    RectTransform* c = content.Get();
    if (!c) return;
    RectTransform* view = viewport.Get();
    // Without a separate viewport the object's own rectangle serves as one.
    if (!view) view = object().GetComponent<RectTransform>();
    if (!view) return;
    const Rect cr = WorldRect(*c), vr = WorldRect(*view);
    glm::vec2 fix(0.0f);
    if (horizontal) fix.x = Correction(cr.x, cr.x + cr.width, vr.x, vr.x + vr.width, true);
    // Vertically the top is the natural rest place.
    if (vertical) fix.y = Correction(cr.y, cr.y + cr.height, vr.y, vr.y + vr.height, false);
    if (fix == glm::vec2(0.0f)) return;
    SceneObject* parent = c->object().parent();
    const glm::vec3 scale = parent ? parent->LossyScale() : glm::vec3(1.0f);
    if (scale.x == 0.0f || scale.y == 0.0f) return;
    c->SetAnchoredPosition(c->anchoredPosition() + fix / glm::vec2(scale.x, scale.y));
}

// Leaves useDragThreshold as the caller set it.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    MoveContent(e.delta);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    // Turning the wheel away from you shows what is above: the content moves down.
    RectTransform* c = content.Get();
    if (!c) return;
    SceneObject* parent = c->object().parent();
    const float scale = parent ? parent->LossyScale().y : 1.0f;
    // Scaled up because MoveContent divides by the scale again: with sensitivity 20 and scale 2,
    // one vertical notch is 40 pixels, which is 20 units.
    const glm::vec2 steps = e.scrollDelta * scrollSensitivity * scale;
    if (vertical) {
        MoveContent({0.0f, -steps.y});
    } else {
        // Without vertical scrolling the wheel's vertical turn moves the content sideways instead.
        MoveContent({steps.y, 0.0f});
    }
}

}  // namespace platform::ui
