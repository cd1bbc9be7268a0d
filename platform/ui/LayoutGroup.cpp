/*
 * Measures how much room layout groups, labels and plain rectangles want, and places a group's
 * children along one axis. PreferredSizeOf and LayoutGroup::PreferredSize call each other, so a
 * group that controls its children's size measures nested groups recursively. Arrange works on a
 * local list of children and then writes anchors, size and position to each child's RectTransform.
 * In both methods main is the vec2 index of the axis the children run along and cross is the other
 * one.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

glm::vec2 AlignmentFactors(ChildAlignment a) {
    // Relies on the enumerators running row by row, three to a row: LowerCenter is 7, so 7 % 3 = 1
    // gives x 0.5 and 7 / 3 = 2 gives y 1.
    const int i = static_cast<int>(a);
    // x: 0 left, 0.5 centre, 1 right; y: 0 upper, 0.5 middle, 1 lower (measured downwards).
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

// The size is a working copy: Arrange changes it freely and writes it back with SetSize at the
// end.
struct Child {
    RectTransform* rt;
    glm::vec2 size;
};

std::vector<Child> LayoutChildren(const SceneObject& o) {
    std::vector<Child> out;
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject* c = o.Child(i);
        // Skipped children take up neither room nor spacing.
        if (!c->activeSelf() || c->IsDestroying()) continue;
        if (auto* rt = c->GetComponent<RectTransform>()) out.push_back({rt, rt->size()});
    }
    return out;
}

}  // namespace

glm::vec2 PreferredSizeOf(SceneObject& object) {
    if (auto* group = object.GetComponent<LayoutGroup>()) return group->PreferredSize();
    if (auto* text = object.GetComponent<Text>()) return text->PreferredSize();
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->size();
    return glm::vec2(0.0f);
}

glm::vec2 LayoutGroup::PreferredSize() const {
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    std::vector<Child> children = LayoutChildren(object());
    float along = 0.0f, across = 0.0f;
    for (const Child& c : children) {
        glm::vec2 s = c.size;
        if (childControlWidth || childControlHeight) {
            const glm::vec2 p = PreferredSizeOf(c.rt->object());
            if (childControlWidth) s.x = p.x;
            if (childControlHeight) s.y = p.y;
        }
        along += s[main];
        across = std::max(across, s[cross]);
    }
    // The empty check also keeps the unsigned size() - 1 from wrapping round.
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    const glm::vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    glm::vec2 result;
    result[main] = along + pad[main];
    result[cross] = across + pad[cross];
    return result;
}

glm::vec2 LayoutGroup::Arrange() {
    auto* own = object().GetComponent<RectTransform>();
    if (!own) return glm::vec2(0.0f);
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    std::vector<Child> children = LayoutChildren(object());
    const glm::vec2 inner =
        own->size() - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
    const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    const bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    float total = 0.0f;
    for (Child& c : children) {
        if (controlMain || controlCross) {
            const glm::vec2 p = PreferredSizeOf(c.rt->object());
            if (controlMain) c.size[main] = p[main];
            // Expansion across fills the inner extent outright, but only on an axis whose size the
            // group controls.
            if (controlCross) c.size[cross] = expandCross ? inner[cross] : p[cross];
        }
        total += c.size[main];
    }
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    if (controlMain && expandMain && total < inner[main] && !children.empty()) {
        // With 300 inside, children of 100 and 50 and spacing 10, total is 160, so each child
        // gains 70: 170 + 10 + 120 = 300.
        const float extra = (inner[main] - total) / static_cast<float>(children.size());
        for (Child& c : children)
            c.size[main] += extra;
        total = inner[main];
    }

    const glm::vec2 align = AlignmentFactors(childAlignment);
    // Offsets measured from the top-left corner, x to the right and y downwards.
    float pos = (vertical_ ? padding.top : padding.left) + (inner[main] - total) * align[main];
    for (Child& c : children) {
        glm::vec2 offset;
        offset[main] = pos;
        offset[cross] = (vertical_ ? padding.left : padding.top) +
                        (inner[cross] - c.size[cross]) * align[cross];
        RectTransform& rt = *c.rt;
        // The anchors come first because the position below is measured from the parent's top-left
        // corner; changing them afterwards would keep the anchored position and so move the child.
        if (rt.anchorMin() != glm::vec2(0.0f, 1.0f) || rt.anchorMax() != glm::vec2(0.0f, 1.0f)) {
            rt.SetAnchors({0.0f, 1.0f});
        }
        rt.SetSize(c.size);
        const glm::vec2 pivot = rt.pivot();
        // Turns the downward top-left offset into the pivot's place with y up: offset (10, 20),
        // size (100, 40) and a centred pivot give (60, -40).
        rt.SetAnchoredPosition(
            {offset.x + pivot.x * c.size.x, -(offset.y + (1.0f - pivot.y) * c.size.y)});
        pos += c.size[main] + spacing;
    }
    // Measured after the sizes are written, so that a preferred height depending on the width uses
    // the new width.
    return PreferredSize();
}

// With neither a group nor a label on the object, PreferredSizeOf returns the rectangle's own
// size, so fitting leaves it unchanged.
void ContentSizeFitter::Fit() {
    auto* rt = object().GetComponent<RectTransform>();
    if (!rt) return;
    if (horizontalFit == FitMode::PreferredSize) rt->SetWidth(PreferredSizeOf(object()).x);
    // Height after width: a wrapped text's height depends on its width.
    if (verticalFit == FitMode::PreferredSize) rt->SetHeight(PreferredSizeOf(object()).y);
}

}  // namespace platform::ui
