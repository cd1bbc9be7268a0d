#pragma once

#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace platform::ui {

// Base of everything the canvas draws. A disabled graphic is neither drawn nor hit.
class Graphic : public Component {
public:
    // Straight RGBA, 0..1; multiplied with the texels and with the canvas groups' alpha.
    glm::vec4 color{1.0f};
    // Whether the graphic catches pointer hits.
    bool raycastTarget = true;
};

}  // namespace platform::ui
