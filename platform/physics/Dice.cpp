#include "platform/physics/Dice.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace platform::physics {

FaceReading ReadUpperFace(const glm::quat& rotation, std::span<const glm::vec3> localNormals,
                          const glm::vec3& up) {
    FaceReading best;
    const glm::quat r = glm::normalize(rotation);
    const glm::vec3 u = glm::normalize(up);
    for (std::size_t i = 0; i < localNormals.size(); ++i) {
        const float c = glm::dot(glm::normalize(r * localNormals[i]), u);
        // Ties keep the lower index.
        if (c > best.cosine) {
            best.cosine = c;
            best.face = static_cast<int>(i);
        }
    }
    return best;
}

bool IsFlat(const FaceReading& reading, float degrees) {
    return reading.face >= 0 && reading.cosine >= std::cos(glm::radians(degrees));
}

}  // namespace platform::physics
