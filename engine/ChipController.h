#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/rules/Board.h"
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

// One checker of the match. Its rule fields (colour, id, mileage, position, in-game) come from
// ChipData, so the controller's stacks hold the scene's checkers themselves.
class ChipController : public KorviBehavior, public ChipData {
public:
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
