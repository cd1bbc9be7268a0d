#pragma once

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"

namespace platform::physics {

class PhysicsWorld;
class RigidBody;

// A box-shaped collider on its object's layer. Without a rigid body on the same object it is
// static: it stays where its object is (moving the object moves it). With one, it is part of that
// body's shape. Size and centre are in the object's local space, scaled by the object's scale.
class BoxCollider : public Component {
public:
    BoxCollider();
    explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));
    ~BoxCollider() override;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    // Surface material; two touching colliders combine theirs by product.
    float friction = 0.5f;
    float restitution = 0.0f;

    // The world-space box around the collider as its object stands now.
    Bounds bounds() const;
    // The body this collider moves with, or null when static or not in the simulation.
    RigidBody* attachedRigidBody() const { return attached_; }

    struct Native;  // the Bullet objects of a static collider; internal

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class RigidBody;

    PhysicsWorld* physics_ = nullptr;
    RigidBody* attached_ = nullptr;
    std::unique_ptr<Native> native_;
};

// The box around every enabled collider of `root` and its active descendants, starting from an
// empty box at root's position (so the root's position is always inside).
Bounds CollidersBounds(const SceneObject& root);

}  // namespace platform::physics
