#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <glm/vec4.hpp>

#include "ui/KorviBehavior.h"

namespace platform {
class SceneObject;
namespace render {
class HighlightEffect;
}
namespace physics {
class RigidBody;
}
}  // namespace platform

// One die: its six face markers, the body that receives the throwing push, and the visible mesh
// (renderer, highlight effect and animation player).
class DiceController : public KorviBehavior {
public:
    // Element v (1...6) sits on the face showing v; element 0 is not read.
    std::array<platform::SceneObject*, 7> DiceSides{};
    platform::SceneObject* body = nullptr;
    platform::SceneObject* MeshObject = nullptr;

    // The index of the highest face marker above height 0, or 0 when none is above it; a
    // loaded die shows its loaded value.
    int32_t getValue() const;
    // A loaded die reads as this value whatever face lies on top: positions and throws set up
    // by hand, for tests and for finding faults.
    std::optional<int32_t> loadedValue;

    // Spent: only a glowing outline remains.
    void Dim();
    // The plain die, drawn whole: white inner glow of 0.16, no highlight.
    void ResetLook();
    // The winner of the opening roll.
    void GlowAsWinner();
    // Simulated with gravity (a throw) or held still (shown, or moved by a script).
    void SetSimulated(bool simulated);

    platform::render::HighlightEffect* highlight() const;
    platform::physics::RigidBody* rigidBody() const;

    // A thrown die that has lain still this many frames is held where it lies: it shows the
    // same face when it is read, and a resting body costs the simulation nothing more.
    int32_t settleFrames = 10;

protected:
    void OnUpdate() override;

private:
    int32_t stillFrames_ = 0;
};
