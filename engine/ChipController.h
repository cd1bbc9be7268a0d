#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/KorviBehavior.h"

namespace platform {
class SceneObject;
namespace animation {
class Animator;
}
namespace render {
struct Material;
class HighlightEffect;
class MeshRenderer;
}  // namespace render
}  // namespace platform

// The look of one checker: the scene object, its animations and materials. Its rule fields
// (colour, id, mileage, position) are the match's: `index` says which of the match's checker
// records it shows (GameController::record), so nothing holding a scene checker can move it on
// the board.
class ChipController : public KorviBehavior {
public:
    // The checker's record in the match that placed it; -1 for a checker no match owns.
    int32_t index = -1;
    // Plays "ChipUp", "ChipHold", "ChipDown".
    platform::animation::Animator* animator = nullptr;
    // The visible checker: renderer and highlight effect.
    platform::SceneObject* MeshObject = nullptr;
    // The selectable checker looks; the controller gives the renderer one of them.
    std::vector<std::shared_ptr<platform::render::Material>> MaterialsList;
    // Lifted off the board (or in a hit's flight): a display state, which the rules never read.
    bool isTaken = false;

    // Restarts an animation state from its first frame.
    void PlayAnimation(const std::string& state);
    // Lifted: the checker with a glowing outline, seen through whatever stands in front of it.
    // Put down: the plain checker.
    void ShowLifted(bool lifted);
    // Gives the renderer the single material MaterialsList[index]; an index outside the list
    // leaves the template's material.
    void ApplyMaterial(int32_t index);

    platform::render::HighlightEffect* highlight();
    platform::render::MeshRenderer* meshRenderer();
};
