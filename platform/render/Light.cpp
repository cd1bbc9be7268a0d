/*
 * Rotates local -Z by the object's rotation and normalises it, so rounding cannot alter its
 * length.
 */
#include "platform/render/Light.h"

#include <glm/geometric.hpp>

namespace platform::render {

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(object().Rotation() * glm::vec3(0.0f, 0.0f, -1.0f));
}

}  // namespace platform::render
