// The two dice: rigid bodies thrown on the board, read by the face that ends up on top.

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/game/SceneParts.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Dice.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Highlight.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace singleplayer::parts {

using namespace platform;
using namespace platform::render;
using platform::physics::BoxCollider;

namespace {

// Indexed by face value, so slot 0 is a placeholder that keeps values 1 to 6 as direct indices.
// Opposite faces sum to seven: 1 and 6 lie on the z axis, 2 and 5 on x, 3 and 4 on y. Changing an
// entry changes which value a landed face stands for.
const glm::vec3 kFaceNormal[7] = {{0, 0, 0},  {0, 0, -1}, {1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}};

// The static local builds the controller on the first call; later calls return the same shared
// pointer, so both dice use one set of clips.
std::shared_ptr<const animation::AnimatorController> DiceAnimations() {
    static std::shared_ptr<const animation::AnimatorController> controller = [] {
        auto shake = std::make_shared<animation::AnimationClip>("DiceShake", 0.6f);
        std::vector<animation::Keyframe<glm::quat>> keys;
        for (int i = 0; i <= 6; ++i) {
            // A swing in radians around y that changes side at each key and shrinks linearly:
            // -0.35 at i = 0, about +0.29 at i = 1, and 0 at i = 6, so the mesh ends unrotated.
            // Keys are 0.1 apart, which puts the last one at the clip's 0.6 length.
            const float angle = (i % 2 ? 1.0f : -1.0f) * 0.35f * (1.0f - float(i) / 6.0f);
            keys.push_back({0.1f * float(i), glm::angleAxis(angle, glm::vec3(0, 1, 0))});
        }
        shake->Rotation("", keys, animation::Interpolation::Smooth);
        auto c = std::make_shared<animation::AnimatorController>();
        c->AddState("DiceIdle", nullptr).AddState("DiceShake", shake, "DiceIdle");
        return c;
    }();
    return controller;
}

}  // namespace

std::array<SceneObject*, 2> BuildDice(World& world, SceneObject* root, const Looks& looks) {
    std::array<SceneObject*, 2> dies{};
    const auto mesh = meshes::RoundedBox(glm::vec3(kDieSize), kDieSize * 0.16f, 4);
    SceneObject* holder = world.CreateObject("Dices", root);
    for (int i = 0; i < 2; ++i) {
        SceneObject* die = world.CreateObject("Dice" + std::to_string(i + 1), holder);
        die->SetTag("Dice");
        die->SetLayer(kDiceLayer);
        auto* collider = die->AddComponent<BoxCollider>(glm::vec3(kDieSize));
        auto* body = die->AddComponent<physics::RigidBody>();
        physics::DiceSettings{}.ApplyToDie(*collider, *body);
        // Set after ApplyToDie, so these two values stand whatever the settings wrote. A kinematic
        // body without gravity stays where it is put until other code releases it.
        body->isKinematic = true;
        body->useGravity = false;
        die->AddComponent<ObjectsMovement>()->isLocal = true;
        auto* dice = die->AddComponent<DiceController>();
        dice->body = die;

        // The mesh and its animator sit on a child, so the shake turns only what is seen, not the
        // collider, the body or the side markers.
        SceneObject* visible = AddMesh(world, "Mesh", die, mesh, looks.dice, {0, 0, 0});
        auto* glow = visible->AddComponent<HighlightEffect>();
        glow->innerGlow = 0.16f;
        glow->outlineColor = {1.0f, 0.9f, 0.5f, 0.9f};
        glow->outlineWidth = 0.004f;
        visible->AddComponent<animation::Animator>(DiceAnimations());
        dice->MeshObject = visible;
        for (int v = 1; v <= 6; ++v) {
            SceneObject* side = world.CreateObject("Side" + std::to_string(v), die);
            // Half the die's size along the normal is the centre of that face, in the die's own
            // space, so the marker turns with the die.
            side->transform.localPosition = kFaceNormal[v] * (kDieSize * 0.5f);
            dice->DiceSides[static_cast<std::size_t>(v)] = side;
        }
        dies[static_cast<std::size_t>(i)] = die;
    }
    return dies;
}

}  // namespace singleplayer::parts
