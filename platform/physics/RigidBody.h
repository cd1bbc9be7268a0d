#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace platform::physics {

class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons (newton metres), acting over the next simulated frame
    Acceleration,    // m/s² (rad/s²) over the next simulated frame, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // m/s (rad/s), at once, whatever the mass
};

// A simulated body moved by gravity, contacts and applied forces. Its shape is made of the box
// colliders on the same object. The physics writes its pose to the object every frame; a script
// that sets the object's position or rotation teleports it. A kinematic body is not simulated: it
// follows its object and pushes others.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    // Fraction of velocity lost per second.
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Below both speeds for two seconds, the body sleeps until something touches or pushes it.
    float sleepLinearSpeed = 0.01f;
    float sleepAngularSpeed = 0.05f;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);

    // Still: both speeds under the given limits (m/s, rad/s), or asleep.
    bool IsResting(float maxSpeed = 0.005f, float maxAngularSpeed = 0.05f) const;
    bool IsSleeping() const;
    void WakeUp();

    struct Native;  // the Bullet body; internal

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    struct Pending {
        glm::vec3 force{0.0f}, torque{0.0f};
        glm::vec3 forceAcceleration{0.0f}, torqueAcceleration{0.0f};
        glm::vec3 impulse{0.0f}, torqueImpulse{0.0f};
        glm::vec3 velocityChange{0.0f}, angularVelocityChange{0.0f};
        bool any = false;
    };

    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<Native> native_;
    Pending pending_;
    // Set before the body exists in the simulation; taken when it is built.
    glm::vec3 initialVelocity_{0.0f}, initialAngularVelocity_{0.0f};
};

}  // namespace platform::physics
