/*
 * Computes where checkers and dice go in the scene, as positions and rotations for the caller to
 * apply; nothing here moves an object or keeps state. Places are offsets along z from the tray's
 * or column's current position, while rotations are fixed.
 */
#include "engine/BoardPlaces.h"

#include <algorithm>

#include "engine/rules/Board.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace boardplaces {

namespace {

constexpr float kTrayHeight = 0.034f;

glm::quat Euler(float x, float y, float z) {
    return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

}  // namespace

glm::quat FlatOnBoard() {
    // A quarter turn about x; the rounded 0.7 terms give a length of 0.99, so normalising is what
    // makes it a unit rotation.
    return glm::normalize(glm::quat(0.7f, -0.7f, 0.0f, 0.0f));
}

glm::quat StandingInTray() {
    // The tray's rotation (0, 0, 0, 0) read as the identity.
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

glm::vec3 InTray(const platform::SceneObject* tray, bool fromNearEnd, int32_t m) {
    const glm::vec3 at = tray ? tray->Position() : glm::vec3(0.0f);
    const float step = 0.022f * static_cast<float>(m);
    return {at.x, kTrayHeight, fromNearEnd ? at.z - 0.166f + step : at.z + 0.152f - step};
}

glm::vec3 OnStack(const platform::SceneObject* column, int32_t position, std::size_t n,
                  const StackMeasures& measures) {
    // With the default measures, n = 7 gives row 1 and slot 2: height 0.021, and 0.17 along the
    // point from its first slot. Rows stop rising at 6, so from n = 35 the slot runs past 4
    // instead.
    const std::size_t rows = std::min<std::size_t>(n / 5, 6);
    const float slot = static_cast<float>(n - rows * 5);
    float y = measures.baseHeight + measures.rowLift * static_cast<float>(rows);
    if (rules::physicalColumn(position) == rules::kBarColumn) y += 2.0f * measures.rowLift;
    if (!column) return {0.0f, y, 0.0f};
    const glm::vec3 at = column->Position();
    const float depth = platform::physics::CollidersBounds(*column).size.z;
    const float z = rules::isFarHalf(position)
                        ? at.z + depth / 2 - 0.062f - measures.slotStep * slot
                        : at.z - depth / 2 + 0.062f + measures.slotStep * slot;
    return {at.x, y, z};
}

glm::quat DieShowing(int32_t value) {
    switch (value) {
        case 1:
            return Euler(90, 0, 0);
        case 2:
            return Euler(0, 0, 90);
        case 3:
            return Euler(0, 0, 0);
        case 4:
            return Euler(0, 0, 180);
        case 5:
            return Euler(0, 0, 270);
        case 6:
            return Euler(270, 0, 0);
        default:
            // Same rotation as for 3.
            return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

}  // namespace boardplaces
