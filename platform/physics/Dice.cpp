#include "platform/physics/Dice.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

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
