#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace platform::render {

// The glow that marks a lifted checker or a die: an outline around the silhouette of the mesh
// renderers on this object and its descendants, and an inner glow that lightens the surface.
// With showWhenHidden the outline is drawn through other geometry and stays visible while the
// mesh renderers are switched off, so a lifted piece reads as a glowing ghost.
class HighlightEffect : public Component {
public:
    bool highlighted = false;
    bool showWhenHidden = false;
    // 0 = none, 1 = the surface fully tinted toward innerGlowColor at its rim.
    float innerGlow = 0.0f;
    glm::vec4 innerGlowColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 outlineColor{1.0f, 0.85f, 0.35f, 1.0f};
    // Width of the outline glow in world units.
    float outlineWidth = 0.006f;

    void SetHighlighted(bool on) { highlighted = on; }
    void SetShowWhenHidden(bool on) { showWhenHidden = on; }
    void SetInnerGlow(float amount, const glm::vec4& color) {
        innerGlow = amount;
        innerGlowColor = color;
    }
};

}  // namespace platform::render
