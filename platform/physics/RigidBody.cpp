/*
 * Registers a body with its world's physics while enabled, collects the pushes given to it, and
 * gives access to its motion. Forces and torques do not reach Bullet here: they add up in
 * pending_, one sum per mode. Velocities go to the Bullet body once native_ exists; before that,
 * the stored initial values stand in for it.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform::physics {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (physics_) physics_->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    PhysicsWorld::Of(world()).AddBody(*this);
}

void RigidBody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

// Calls in the same mode add up: two forces of 3 and 4 along x leave 7 in pending_.force. Modes
// stay in separate sums because they differ in their use of mass and time.
void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pending_.force += force;
            break;
        case ForceMode::Acceleration:
            pending_.forceAcceleration += force;
            break;
        case ForceMode::Impulse:
            pending_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending_.velocityChange += force;
            break;
    }
    pending_.any = true;
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pending_.torque += torque;
            break;
        case ForceMode::Acceleration:
            pending_.torqueAcceleration += torque;
            break;
        case ForceMode::Impulse:
            pending_.torqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            pending_.angularVelocityChange += torque;
            break;
    }
    pending_.any = true;
}

glm::vec3 RigidBody::velocity() const {
    return native_ ? ToGlm(native_->body->getLinearVelocity()) : initialVelocity_;
}

void RigidBody::SetVelocity(const glm::vec3& v) {
    initialVelocity_ = v;
    // For a kinematic body only the stored value changes, so velocity() keeps returning Bullet's
    // own.
    if (native_ && !isKinematic) {
        native_->body->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this it would
        // stay put.
        native_->body->activate(true);
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    return native_ ? ToGlm(native_->body->getAngularVelocity()) : initialAngularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    initialAngularVelocity_ = w;
    if (native_ && !isKinematic) {
        native_->body->setAngularVelocity(ToBt(w));
        native_->body->activate(true);
    }
}

bool RigidBody::IsResting(float maxSpeed, float maxAngularSpeed) const {
    // A body not yet built counts as resting, although IsSleeping() returns false for it.
    if (!native_ || IsSleeping()) return true;
    return native_->body->getLinearVelocity().length() < maxSpeed &&
           native_->body->getAngularVelocity().length() < maxAngularSpeed;
}

bool RigidBody::IsSleeping() const {
    return native_ && native_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (native_ && !isKinematic) native_->body->activate(true);
}

}  // namespace platform::physics
