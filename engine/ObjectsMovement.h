#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

// A stored pose of an object.
struct StoreTransform {
    glm::vec3 position{0.0f};
    glm::vec3 localPosition{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::ObjectRef<platform::SceneObject> parent;
};

// Carries its object to a destination pose within a fixed time: it moves and turns at bounded
// speeds every frame and snaps onto the destination when the time is up, so a flight always
// ends exactly on time whatever the speeds.
class ObjectsMovement : public KorviBehavior {
public:
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isMoving = false;
    float duration = 0.0f;
    float currentTime = 0.0f;
    // Largest distance per second and largest turn in degrees per second.
    float moveLimit = 1.0f;
    float rotateLimit = 100.0f;
    glm::vec3 initPosition{0.0f};
    glm::quat initRotation{1.0f, 0.0f, 0.0f, 0.0f};
    platform::ObjectRef<platform::SceneObject> initParent;
    glm::vec3 initPositionWorld{0.0f};
    glm::quat initRotationWorld{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<StoreTransform> savedPosition;
    // Motion in local (true) or world (false) coordinates.
    bool isLocal = false;

    // Starts a motion, replacing one that is still running.
    void moveObject(const glm::vec3& finalDestination, const glm::quat& finalRotation,
                    float moveTime, float moveLimitVal, float rotateLimitVal);

    void savePosition();
    // Sets the pose of stored entry i; nothing when i is not the index of a stored entry.
    void gotoPosition(int32_t savedPositionIndex);
    std::optional<StoreTransform> getPosition(int32_t savedPositionIndex) const;
    void SaveInitPosition();
    void resetObject();

    // One frame of the motion; the frame step calls it with the frame's scaled duration.
    void Step(float dt);

protected:
    void OnUpdate() override;
};

namespace motion {
// `from` turned toward `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// `from` moved toward `to` by at most `maxDistance`.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance);
// A rotation made usable: a zero quaternion (as some fixed poses are written) is the identity.
glm::quat Usable(const glm::quat& q);
}  // namespace motion
