#pragma once

#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {
class Random;
}

namespace platform::physics {

class BoxCollider;
class PhysicsWorld;
class RigidBody;

// Materials and body of dice of 2 to 4.5 cm thrown onto a board of boxes, measured over 1,000s
// of throws: one lively bounce tumbles a die enough for fair faces, the damping stops it flat
// within a second. A larger die rocks longer on an edge before it falls flat; a bounce of 0.5
// rather than 0.6 leaves a 4.4 cm die still moving at one second about as rarely as a 2.5 cm one
// (about one die in 2,000). The mass suits a push of a few newtons over one frame (a toss of up
// to a metre per second); a 10 g die would fly off the board.
struct DiceSettings {
    float friction = 0.5f;     // dice and board alike; contacts combine by product
    float restitution = 0.5f;  // dice and board alike
    float bounceThreshold = 1.0f;
    float mass = 0.1f;
    float linearDamping = 0.6f;
    float angularDamping = 0.5f;

    void ApplyToDie(BoxCollider& collider, RigidBody& body) const;
    void ApplyToBoard(BoxCollider& collider) const;
    void ApplyToWorld(PhysicsWorld& physics) const;
};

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

// A rotation drawn so that every orientation is equally likely (Shoemake's method). A die thrown
// from it shows fair faces; drawing the four components of a quaternion independently does not.
glm::quat UniformRotation(Random& random);

}  // namespace platform::physics
