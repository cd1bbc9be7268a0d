/*
 * Copies dice settings onto colliders, bodies and the world, draws a starting rotation, and reads
 * the upper face as a cosine that IsFlat then judges.
 */
#include "platform/physics/Dice.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics {

void DiceSettings::ApplyToDie(BoxCollider& collider, RigidBody& body) const {
    ApplyToBoard(collider);
    body.mass = mass;
    body.linearDamping = linearDamping;
    body.angularDamping = angularDamping;
}

void DiceSettings::ApplyToBoard(BoxCollider& collider) const {
    collider.friction = friction;
    collider.restitution = restitution;
}

void DiceSettings::ApplyToWorld(PhysicsWorld& physics) const {
    physics.bounceThreshold = bounceThreshold;
}

FaceReading ReadUpperFace(const glm::quat& rotation, std::span<const glm::vec3> localNormals,
                          const glm::vec3& up) {
    FaceReading best;
    // With all vectors brought to unit length, the dot product below is the cosine of the tilt
    // itself.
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
    // The cosine falls as the tilt grows, so flat means at least cos(degrees): 2 degrees asks for
    // about 0.9994. An empty reading, face -1, is never flat.
    return reading.face >= 0 && reading.cosine >= std::cos(glm::radians(degrees));
}

glm::quat UniformRotation(Random& random) {
    const float u1 = random.Value(), u2 = random.Value(), u3 = random.Value();
    // The squares of a and b sum to 1, which makes the result a unit quaternion; u1 must lie in
    // 0..1 for both roots to exist.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    constexpr float kTau = 6.2831853f;
    return glm::quat(b * std::cos(kTau * u3), a * std::sin(kTau * u2), a * std::cos(kTau * u2),
                     b * std::sin(kTau * u3));
}

}  // namespace platform::physics
