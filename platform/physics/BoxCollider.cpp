/*
 * Ties a box's place in the simulation to its enabled state: OnEnable registers it with the
 * world's PhysicsWorld, and OnDisable or the destructor takes it out. Bounds come from the
 * object's matrix and not from Bullet, so they need no sync first.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform::physics {

BoxCollider::BoxCollider() = default;

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center)
    : center(center), size(size) {}

BoxCollider::~BoxCollider() {
    if (physics_) physics_->RemoveCollider(*this);
}

void BoxCollider::OnEnable() {
    PhysicsWorld::Of(world()).AddCollider(*this);
}

void BoxCollider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
}

Bounds BoxCollider::bounds() const {
    const glm::mat4 m = object().WorldMatrix();
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // Half extents of the turned, scaled box along the world axes.
    glm::vec3 extents{0.0f};
    // Each local axis adds its half length times its absolute world direction: a 2 by 2 square
    // turned 45 degrees reaches 0.707 + 0.707 = 1.414 along both world axes of its plane.
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(glm::vec3(m[axis])) * h[axis];
    return Bounds{c, extents * 2.0f};
}

namespace {

void Grow(const SceneObject& o, Bounds& box) {
    // An inactive object ends the walk for its whole subtree.
    if (!o.activeInHierarchy()) return;
    for (BoxCollider* c : o.GetComponents<BoxCollider>()) {
        if (c->enabled()) box.Encapsulate(c->bounds());
    }
    for (const auto& child : o.Children())
        Grow(*child, box);
}

}  // namespace

Bounds CollidersBounds(const SceneObject& root) {
    Bounds box{root.Position(), glm::vec3(0.0f)};
    Grow(root, box);
    return box;
}

}  // namespace platform::physics
