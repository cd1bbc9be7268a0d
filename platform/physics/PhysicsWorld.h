#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Event.h"

namespace platform {
class SceneObject;
class World;
}  // namespace platform

namespace platform::physics {

class BoxCollider;
class RigidBody;

// Bit i stands for layer i.
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << layer;
}

struct RaycastHit {
    SceneObject* object = nullptr;  // the object carrying the hit collider
    BoxCollider* collider = nullptr;
    RigidBody* body = nullptr;  // the rigid body the collider belongs to, if any
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// The physics of one World, kept as its service: every collider and rigid body of the world's
// scenes lives in it. Each frame, before the scripts' steps, it takes the objects' transforms
// (moved colliders, teleported bodies), simulates the frame's scaled duration in fixed sub-steps
// and writes the bodies' poses back to their objects. The same inputs replay the same motion.
class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics, installed as its service on first use.
    static PhysicsWorld& Of(World& world);

    World& world() const { return *world_; }

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

    // Small bodies (a 2 cm die) sink into or tunnel through a board at 1/60 s: the frame is cut
    // into steps of this length.
    double fixedTimeStep = 1.0 / 480.0;
    // Upper bound of sub-steps in one frame; a longer frame (a stall, a high time scale) loses the
    // rest rather than spiralling.
    int maxSubSteps = 64;
    // Contacts that meet slower than this (m/s) do not bounce, so a die's last wobbles die out.
    float bounceThreshold = 0.2f;
    // Off: the world's frames do not simulate; Simulate() is called by hand.
    bool autoSimulate = true;
    // Off: frames in which only kinematic bodies could move step Bullet in full. They move
    // everything exactly as the shortcut does, only slower; tests compare the two.
    bool skipStillSteps = true;
    // Ray casts first take the transforms of moved colliders, so a collider moved earlier in the
    // same frame is hit where it now is.
    bool autoSyncTransforms = true;

    // Whether bodies on the two layers collide (all pairs do by default). Ray casts are not
    // affected: they use their own mask.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    LayerMask CollisionMask(int layer) const { return collisionMasks_.at(layer); }

    // Nearest collider on a layer of `layerMask` along the ray from `origin` in `direction` (need
    // not be unit length), up to `maxDistance` (unlimited by default). Colliders on inactive
    // objects or disabled are not hit.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      LayerMask layerMask = kAllLayers,
                                      float maxDistance = std::numeric_limits<float>::infinity());
    // Any ray type with `origin` and `direction` (the camera's screen-point ray).
    template <typename RayT>
    std::optional<RaycastHit> Raycast(const RayT& ray, LayerMask layerMask = kAllLayers,
                                      float maxDistance = std::numeric_limits<float>::infinity()) {
        return Raycast(ray.origin, ray.direction, layerMask, maxDistance);
    }

    // Takes the current transforms, shapes and settings of every collider and body.
    void SyncTransforms();
    // Syncs, advances the simulation by `dt` seconds in fixed steps, and writes the bodies' poses
    // back to their objects.
    void Simulate(double dt);
    // Fixed steps taken since creation.
    std::uint64_t stepCount() const { return stepCount_; }

    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }

    struct Engine;  // the Bullet objects; internal

private:
    friend class BoxCollider;
    friend class RigidBody;

    void AddCollider(BoxCollider& collider);
    void RemoveCollider(BoxCollider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void SyncStatic(BoxCollider& collider);
    void RebuildBody(RigidBody& body);
    void ApplySettings(RigidBody& body);
    void SyncBody(RigidBody& body);

    World* world_;
    std::unique_ptr<Engine> engine_;
    ListenerId beforeUpdateListener_ = 0;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<LayerMask, 32> collisionMasks_;
    bool filtersDirty_ = false;
    std::vector<BoxCollider*> colliders_;  // registration order keeps runs repeatable
    std::vector<RigidBody*> bodies_;
    std::uint64_t stepCount_ = 0;
};

// The camera-ray helper for game code: the world's physics, a ray, a mask.
std::optional<RaycastHit> Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                  LayerMask layerMask = kAllLayers);

}  // namespace platform::physics
