#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace platform::ui {

// The root of an interface tree, drawn over the 3D scene. Its rectangle covers the screen in
// layout units: the screen is scaled from `referenceResolution`, matching its width (0), its
// height (1) or a blend between (the log-average, as interface designers expect when the
// aspect ratio differs from the reference). Put it on a root object with a RectTransform; the
// interface system keeps both in line with the screen every frame, so a resized window re-lays
// the whole tree. Canvases are drawn in order of `sortingOrder`, then in scene order.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution{2560.0f, 1440.0f};
    float matchWidthOrHeight = 1.0f;
    // A screen taller than wide is fitted around this shape instead when it is set: at least as
    // wide and as tall as it in layout units, so a portrait arrangement has the width it was laid
    // out for and text keeps the size it has on a landscape screen of the same height.
    glm::vec2 portraitResolution{0.0f};
    int sortingOrder = 0;

    // Screen pixels per layout unit for a screen of that size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;
    // The factor used by the last layout pass (1 before the first one).
    float scaleFactor() const { return scaleFactor_; }

protected:
    void OnCreate() override;

private:
    friend class UISystem;
    float scaleFactor_ = 1.0f;
};

}  // namespace platform::ui
