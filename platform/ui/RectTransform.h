#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

// The layout rectangle of an interface object, placed inside its parent's rectangle by anchors
// (fractions of the parent rectangle), a pivot (fraction of its own rectangle), an anchored
// position (pivot offset from the anchor point) and a size delta (size beyond the anchors'
// span). Units are layout units, y up.
//
// The object's transform stays the truth for its position, so transitions and drags that move
// the transform move the rectangle: the anchored position is the local position minus the
// anchor point in the parent. When the parent's rectangle changes (a resized canvas, a new
// parent), the local position follows so that the anchored position is kept. Rotation is not
// drawn: interface objects are laid out and drawn axis-aligned.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    // Both anchors at one point.
    void SetAnchors(glm::vec2 v) { SetAnchors(v, v); }
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v) { sizeDelta_ = v; }

    glm::vec2 anchoredPosition();
    void SetAnchoredPosition(glm::vec2 p);

    // Width and height of the rectangle.
    glm::vec2 size() const;
    // Sets the size along the axes, whatever the anchors span.
    void SetSize(glm::vec2 size);
    void SetWidth(float w) { SetSize({w, size().y}); }
    void SetHeight(float h) { SetSize({size().x, h}); }
    // The rectangle in the object's own local space: (-pivot * size, size).
    Rect rect() const { return RectIn(ParentRect()); }

    // Anchors, pivot, anchored position and size in one call, for builders.
    void Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 anchoredPosition, glm::vec2 size);
    // Anchors spanning the parent, with margins (left, bottom, right, top) inside it.
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    // The parent's rectangle in the parent's local space, or an empty one at its origin.
    Rect ParentRect() const;
    // Brings the local position in line with the parent's current rectangle (see above).
    void Sync() { SyncIn(ParentRect()); }
    // The same two with the parent's rectangle known already (the layout pass walks down).
    void SyncIn(const Rect& parentRect);
    Rect RectIn(const Rect& parentRect) const;

private:
    glm::vec2 AnchorPoint(const Rect& parent) const;
    glm::vec2 AnchoredPositionIn(const Rect& parentRect);
    void SetAnchoredPositionIn(const Rect& parentRect, glm::vec2 p);
    void KeepAnchoredPosition(const auto& change);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    // The anchor point the local position was last measured from.
    glm::vec2 anchorPoint_{0.0f};
    bool synced_ = false;
    // The parent's rectangle component as of a tree version of the world.
    mutable const RectTransform* parentRect_ = nullptr;
    mutable std::uint64_t parentVersion_ = 0;
};

}  // namespace platform::ui
