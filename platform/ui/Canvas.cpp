/*
 * Turns a screen size into the canvas's pixels-per-layout-unit factor, and registers the canvas
 * with its world's interface system on creation.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UISystem.h"

namespace platform::ui {

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
    // Zero or negative sizes would break the divisions and logarithms below.
    if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    if (screenHeight > screenWidth && portraitResolution.x > 0.0f && portraitResolution.y > 0.0f) {
        return std::min(static_cast<float>(screenWidth) / portraitResolution.x,
                        static_cast<float>(screenHeight) / portraitResolution.y);
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // Blending logarithms gives a weighted geometric mean: ratios 0.5 and 1 at match 0.5 yield
    // 2^-0.5, about 0.71, not 0.75.
    return std::exp2(logW + (logH - logW) * match);
}

void Canvas::OnCreate() {
    UISystem::Install(world()).Register(*this);
}

}  // namespace platform::ui
