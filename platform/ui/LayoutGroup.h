#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace platform::ui {

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// Places the active children with a layout rectangle in a row (or a column) inside the
// object's rectangle, every frame before drawing: padding, spacing, alignment of the row; with
// `childControlWidth`/`Height` the children get their preferred size (text labels: their text;
// groups: their contents), expanded to share free space with `childForceExpand…`.
class LayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0.0f;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    // Lays the children out; returns the group's preferred size.
    glm::vec2 Arrange();
    // The size the group needs for its children as they are now.
    glm::vec2 PreferredSize() const;

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

// Sizes the object's rectangle to its preferred size along the chosen axes: the preferred size
// of a layout group on the same object, else of a text label on it.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
};

// The preferred size of an object for a layout: of its layout group, its text label, or else
// its rectangle's size.
glm::vec2 PreferredSizeOf(SceneObject& object);

}  // namespace platform::ui
