#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform::ui {

Rect RectTransform::ParentRect() const {
    // The parent's rectangle component changes only with the tree; the climb to the root goes
    // through every ancestor's, and finding each by type cost more than the rest of the climb.
    const std::uint64_t version = world().treeVersion();
    if (parentVersion_ != version) {
        SceneObject* parent = object().parent();
        parentRect_ = parent ? parent->GetComponent<RectTransform>() : nullptr;
        parentVersion_ = version;
    }
    return parentRect_ ? parentRect_->rect() : Rect{};
}

glm::vec2 RectTransform::AnchorPoint(const Rect& parent) const {
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.min() + parent.size() * anchor;
}

void RectTransform::SyncIn(const Rect& parentRect) {
    const glm::vec2 point = AnchorPoint(parentRect);
    glm::vec3& local = object().transform.localPosition;
    if (!synced_) {
        // A new rectangle starts at anchored position (0, 0).
        synced_ = true;
        local.x = point.x;
        local.y = point.y;
    } else if (point != anchorPoint_) {
        local.x += point.x - anchorPoint_.x;
        local.y += point.y - anchorPoint_.y;
    }
    anchorPoint_ = point;
}

glm::vec2 RectTransform::anchoredPosition() {
    return AnchoredPositionIn(ParentRect());
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    SetAnchoredPositionIn(ParentRect(), p);
}

glm::vec2 RectTransform::AnchoredPositionIn(const Rect& parentRect) {
    SyncIn(parentRect);
    const glm::vec3& local = object().transform.localPosition;
    return glm::vec2(local.x, local.y) - anchorPoint_;
}

void RectTransform::SetAnchoredPositionIn(const Rect& parentRect, glm::vec2 p) {
    SyncIn(parentRect);
    glm::vec3& local = object().transform.localPosition;
    local.x = anchorPoint_.x + p.x;
    local.y = anchorPoint_.y + p.y;
}

// The changes below measure the parent's rectangle once: it does not depend on this one, and
// finding it climbs the whole tree.
void RectTransform::KeepAnchoredPosition(const auto& change) {
    const Rect parent = ParentRect();
    const glm::vec2 kept = AnchoredPositionIn(parent);
    const glm::vec2 oldSize = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    change();
    // Changing anchors keeps the size, as a person editing a layout expects.
    sizeDelta_ = oldSize - parent.size() * (anchorMax_ - anchorMin_);
    anchorPoint_ = AnchorPoint(parent);
    SetAnchoredPositionIn(parent, kept);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    KeepAnchoredPosition([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    KeepAnchoredPosition([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    KeepAnchoredPosition([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(glm::vec2 v) {
    const Rect parent = ParentRect();
    const glm::vec2 kept = AnchoredPositionIn(parent);
    pivot_ = v;
    anchorPoint_ = AnchorPoint(parent);
    SetAnchoredPositionIn(parent, kept);
}

glm::vec2 RectTransform::size() const {
    return ParentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSize(glm::vec2 s) {
    sizeDelta_ = s - ParentRect().size() * (anchorMax_ - anchorMin_);
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    const glm::vec2 s = parentRect.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 anchoredPosition,
                          glm::vec2 size) {
    const Rect parent = ParentRect();
    SyncIn(parent);
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivot;
    sizeDelta_ = size;
    anchorPoint_ = AnchorPoint(parent);
    SetAnchoredPositionIn(parent, anchoredPosition);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    const Rect parent = ParentRect();
    SyncIn(parent);
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    sizeDelta_ = {-(left + right), -(bottom + top)};
    anchorPoint_ = AnchorPoint(parent);
    // The pivot's place between the margins.
    SetAnchoredPositionIn(parent,
                          {left - (left + right) * pivot_.x, bottom - (bottom + top) * pivot_.y});
}

}  // namespace platform::ui
