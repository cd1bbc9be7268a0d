#pragma once

// A board with rims and two dice of the game's size thrown the way the game throws them: from
// above the board, in a random orientation, with a small push. Shared by the dice tests and the
// dice benchmarks.

#include <array>
#include <cmath>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Dice.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics::testing {

// The game's dice: big enough to read at a glance on a 720p screen.
constexpr float kDieSize = 0.044f;
constexpr double kFrame = 1.0 / 60.0;

// Outward face normals in the die's local space, index = value shown on top (0 unused):
// 1 on −z, 2 on +x, 3 on +y, 4 on −y, 5 on −x, 6 on +z (opposite faces add up to 7).
inline const std::array<glm::vec3, 7> kFaceNormals{
    glm::vec3(0, 1, 0),  glm::vec3(0, 0, -1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0),
    glm::vec3(0, -1, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1)};

inline int DieValue(const SceneObject& die) {
    const FaceReading r = ReadUpperFace(die.Rotation(), std::span(kFaceNormals).subspan(1));
    return r.face + 1;
}

inline bool DieFlat(const SceneObject& die, float degrees = 2.0f) {
    return IsFlat(ReadUpperFace(die.Rotation(), std::span(kFaceNormals).subspan(1)), degrees);
}

struct DiceRig {
    DiceSettings settings;
    World world;
    std::array<SceneObject*, 2> dice{};
    std::array<RigidBody*, 2> bodies{};

    explicit DiceRig(const DiceSettings& s = {}, float dieSize = kDieSize) : settings(s) {
        s.ApplyToWorld(PhysicsWorld::Of(world));
        SceneObject* board = world.CreateObject("Board");
        // The playing surface at y = 0, rims round it.
        AddBox(board, "Floor", {1.0f, 0.05f, 0.9f}, {0.0f, -0.025f, 0.0f});
        AddBox(board, "RimLeft", {0.04f, 0.08f, 0.98f}, {-0.52f, 0.015f, 0.0f});
        AddBox(board, "RimRight", {0.04f, 0.08f, 0.98f}, {0.52f, 0.015f, 0.0f});
        AddBox(board, "RimNear", {1.0f, 0.08f, 0.04f}, {0.0f, 0.015f, 0.47f});
        AddBox(board, "RimFar", {1.0f, 0.08f, 0.04f}, {0.0f, 0.015f, -0.47f});
        for (int i = 0; i < 2; ++i) {
            SceneObject* die = world.CreateObject(i == 0 ? "Dice1" : "Dice2");
            auto* collider = die->AddComponent<BoxCollider>(glm::vec3(dieSize));
            bodies[i] = die->AddComponent<RigidBody>();
            s.ApplyToDie(*collider, *bodies[i]);
            bodies[i]->isKinematic = true;
            dice[i] = die;
        }
    }

    void AddBox(SceneObject* parent, const char* name, glm::vec3 size, glm::vec3 position) {
        SceneObject* o = world.CreateObject(name, parent);
        o->transform.localPosition = position;
        auto* c = o->AddComponent<BoxCollider>(size);
        settings.ApplyToBoard(*c);
    }

    // The throw: start places above the board, a random rotation, and a push (0, r, q) acting over
    // one frame.
    void Throw(Random& random) {
        static const glm::vec3 kStart[2] = {{-0.206f, 0.364f, 0.0f}, {-0.2856335f, 0.374f, 0.0f}};
        static const float kPush[2] = {5.0f, 7.0f};
        for (int i = 0; i < 2; ++i) {
            dice[i]->SetPosition(kStart[i]);
            dice[i]->SetRotation(uniformRotation ? UniformRotation(random)
                                                 : PositiveRotation(random));
            bodies[i]->isKinematic = false;
            bodies[i]->useGravity = true;
            const float r = random.Range(-kPush[i], kPush[i]);
            const float q = random.Range(-1.0f, 1.0f);
            bodies[i]->AddForce(glm::vec3(0.0f, r, q));
        }
    }

    // On: the game's draw, every orientation equally likely. Off: four components each uniform in
    // 0..1, normalised, which starts some faces on top far more often than others.
    bool uniformRotation = true;

    static glm::quat PositiveRotation(Random& random) {
        const float w = random.Value(), x = random.Value(), y = random.Value(), z = random.Value();
        return glm::normalize(glm::quat(w, x, y, z));
    }

    bool Resting() const { return bodies[0]->IsResting() && bodies[1]->IsResting(); }
};

// Outcome of one throw: when both dice first came to rest, and how they lie at the reading time.
struct ThrowResult {
    double settleTime = -1.0;  // seconds after the throw; -1 if never within the limit
    std::array<int, 2> values{};
    std::array<bool, 2> flat{};
};

inline ThrowResult SimulateThrow(DiceRig& rig, Random& random, double readAt = 1.0,
                                 double limit = 1.0) {
    rig.Throw(random);
    ThrowResult result;
    const int frames = static_cast<int>(std::lround(std::max(readAt, limit) / kFrame));
    for (int f = 1; f <= frames; ++f) {
        rig.world.Step(kFrame);
        const double t = f * kFrame;
        if (result.settleTime < 0.0 && t <= limit + 1e-9 && rig.Resting()) result.settleTime = t;
        if (std::abs(t - readAt) < 1e-9) {
            for (int i = 0; i < 2; ++i) {
                result.values[i] = DieValue(*rig.dice[i]);
                result.flat[i] = DieFlat(*rig.dice[i]) && rig.bodies[i]->IsResting();
            }
        }
    }
    for (auto* b : rig.bodies)
        b->isKinematic = true;
    return result;
}

// Pearson's chi-square of face counts 1..6 against a uniform die.
inline double ChiSquare(const std::array<int, 7>& counts) {
    double n = 0;
    for (int v = 1; v <= 6; ++v)
        n += counts[v];
    const double expected = n / 6.0;
    double chi = 0;
    for (int v = 1; v <= 6; ++v)
        chi += (counts[v] - expected) * (counts[v] - expected) / expected;
    return chi;
}

}  // namespace platform::physics::testing
