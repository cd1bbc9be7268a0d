#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {
class SceneObject;
}

// Where the scene's checkers and dice stand for a position: shared by the match and by anything
// else that shows one on the same board, so a replayed position looks as it did in play.
namespace boardplaces {

// A checker lying flat on the board, and standing on its edge in a tray.
glm::quat FlatOnBoard();
glm::quat StandingInTray();
// The m-th checker (from 0) standing in a tray, in a row from the tray's near or far end.
glm::vec3 InTray(const platform::SceneObject* tray, bool fromNearEnd, int32_t m);

// How a stack rises: the lowest checker's height, each row of five's lift, the step along the
// point.
struct StackMeasures {
    float baseHeight = 0.001f;
    float rowLift = 0.02f;
    float slotStep = 0.085f;
};
// Where the next checker of `position`'s stack goes with n there already, on `column`, the
// board's column object of that position (null: the board's centre).
glm::vec3 OnStack(const platform::SceneObject* column, int32_t position, std::size_t n,
                  const StackMeasures& measures);

// A die at rest showing `value` (1...6) up; 0 is the die as built.
glm::quat DieShowing(int32_t value);

}  // namespace boardplaces
