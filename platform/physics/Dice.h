#pragma once

#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform::physics {

// Which face of a die is on top: among its faces' outward normals (in the die's local space),
// the one that the die's rotation turns closest to `up`.
struct FaceReading {
    int face = -1;         // index into the normals; -1 for an empty list
    float cosine = -1.0f;  // cosine of that face's tilt from up: 1 lies flat
};

FaceReading ReadUpperFace(const glm::quat& rotation, std::span<const glm::vec3> localNormals,
                          const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// A face within `degrees` of lying flat.
bool IsFlat(const FaceReading& reading, float degrees = 2.0f);

}  // namespace platform::physics
