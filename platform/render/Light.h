#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace platform::render {

// The scene's one directional light, shining along its object's local −Z axis, and the ambient
// term that fills the shadows. Only the first enabled light is used.
class DirectionalLight : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    // Light from the sky (above) and from the ground (below), blended by the surface normal.
    glm::vec3 ambientSky{0.32f, 0.33f, 0.38f};
    glm::vec3 ambientGround{0.16f, 0.13f, 0.11f};
    bool shadows = true;
    // Half-size of the square around the shadow focus that the shadow map covers, and its
    // centre (world); keep it tight around the play area for sharp shadows.
    float shadowExtent = 1.0f;
    glm::vec3 shadowFocus{0.0f};
    float shadowStrength = 0.75f;

    glm::vec3 Direction() const;
};

}  // namespace platform::render
