/*
 * Moves one object to a target pose over time and keeps poses it can return to. moveObject only
 * records the target, the limits and the clock; Step, driven each frame by OnUpdate, advances the
 * object through the motion helpers and clears isMoving once the duration is reached. Saved and
 * initial poses are stored apart from the motion, so recalling one leaves its target and clock
 * alone.
 */
#include "engine/ObjectsMovement.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace motion {

glm::quat Usable(const glm::quat& q) {
    const float len = glm::length(q);
    // Written as a negation so that a NaN length, which fails the comparison, also falls back to
    // the identity.
    if (!(len > 1e-6f) || !std::isfinite(len)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / len;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const glm::quat a = Usable(from);
    glm::quat b = Usable(to);
    float d = glm::dot(a, b);
    // q and -q are the same rotation; flipping one makes slerp take the shorter way round.
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // The dot product is the cosine of half the turn: d = 0.5 gives 120 degrees, so a limit of 30
    // slerps a quarter of the way. Rounding can push d above 1, where acos would give NaN, hence
    // the min.
    const float angle = glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
    if (angle <= maxDegrees || angle < 1e-4f) return b;
    if (maxDegrees <= 0.0f) return a;
    return glm::normalize(glm::slerp(a, b, maxDegrees / angle));
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    // Returning the target itself prevents overshoot, and the tiny-distance test keeps the
    // division below from a zero length.
    if (distance <= maxDistance || distance < 1e-7f) return to;
    if (maxDistance <= 0.0f) return from;
    return from + delta / distance * maxDistance;
}

}  // namespace motion

void ObjectsMovement::moveObject(const glm::vec3& finalDestination, const glm::quat& finalRotation,
                                 float moveTime, float moveLimitVal, float rotateLimitVal) {
    targetPosition = finalDestination;
    targetRotation = motion::Usable(finalRotation);
    currentTime = 0.0f;
    duration = moveTime;
    moveLimit = moveLimitVal;
    rotateLimit = rotateLimitVal;
    isMoving = true;
}

void ObjectsMovement::OnUpdate() {
    Step(world().time().deltaTime);
}

void ObjectsMovement::Step(float dt) {
    if (!isMoving) return;
    platform::SceneObject& o = object();
    currentTime += dt;
    // The clock, not arrival, ends the motion: a fast object waits at its target with isMoving
    // still set, a slow one jumps the remaining way. A duration of 0 snaps on the first step.
    if (currentTime >= duration) {
        if (isLocal) {
            o.transform.localPosition = targetPosition;
            o.transform.localRotation = targetRotation;
        } else {
            o.SetPosition(targetPosition);
            o.SetRotation(targetRotation);
        }
        isMoving = false;
        return;
    }
    if (isLocal) {
        o.transform.localRotation =
            motion::RotateTowards(o.transform.localRotation, targetRotation, rotateLimit * dt);
        o.transform.localPosition =
            motion::MoveTowards(o.transform.localPosition, targetPosition, moveLimit * dt);
    } else {
        o.SetRotation(motion::RotateTowards(o.Rotation(), targetRotation, rotateLimit * dt));
        o.SetPosition(motion::MoveTowards(o.Position(), targetPosition, moveLimit * dt));
    }
}

void ObjectsMovement::savePosition() {
    platform::SceneObject& o = object();
    StoreTransform t;
    t.position = o.Position();
    t.localPosition = o.transform.localPosition;
    t.rotation = o.Rotation();
    t.localRotation = o.transform.localRotation;
    t.parent = o.parent();
    savedPosition.push_back(t);
}

void ObjectsMovement::gotoPosition(int32_t savedPositionIndex) {
    auto entry = getPosition(savedPositionIndex);
    if (!entry) return;
    platform::SceneObject& o = object();
    o.transform.localPosition = entry->localPosition;
    o.transform.localRotation = entry->localRotation;
    o.SetPosition(entry->position);
    o.SetRotation(entry->rotation);
}

std::optional<StoreTransform> ObjectsMovement::getPosition(int32_t savedPositionIndex) const {
    if (savedPositionIndex < 0 ||
        static_cast<std::size_t>(savedPositionIndex) >= savedPosition.size())
        return std::nullopt;
    return savedPosition[static_cast<std::size_t>(savedPositionIndex)];
}

void ObjectsMovement::SaveInitPosition() {
    platform::SceneObject& o = object();
    initPosition = o.transform.localPosition;
    initRotation = o.transform.localRotation;
    initPositionWorld = o.Position();
    initRotationWorld = o.Rotation();
    initParent = o.parent();
}

void ObjectsMovement::resetObject() {
    platform::SceneObject& o = object();
    // Parent first, since the saved local pose is relative to it.
    o.SetParent(initParent.Get(), false);
    o.transform.localRotation = initRotation;
    o.transform.localPosition = initPosition;
}
