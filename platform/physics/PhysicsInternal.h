#pragma once

// Bullet stays behind this header: nothing outside platform/physics sees it.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// What a collision object's user index says its user pointer is.
enum OwnerKind : int { kOwnerCollider = 1, kOwnerBody = 2 };

struct PhysicsWorld::Engine {
    // Bullet's default pools hold 4,096 contact manifolds and algorithms (3.6 MB); two dice on a
    // board meet a few dozen pairs at most, and a pool that runs out falls back to the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world, and what a step of it does to its clock when there is nothing to move.
    struct Dynamics : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        // stepSimulation's own sums, so that the sub-steps after an idle stretch fall exactly
        // where they would have.
        int AdvanceClock(btScalar timeStep, btScalar fixedTimeStep) {
            m_fixedTimeStep = fixedTimeStep;
            m_localTime += timeStep;
            int steps = 0;
            if (m_localTime >= fixedTimeStep) {
                steps = int(m_localTime / fixedTimeStep);
                m_localTime -= steps * fixedTimeStep;
            }
            return steps;
        }
        // A frame in which no dynamic body is awake and every other body is kinematic: nothing
        // can be pushed, so the narrow phase and the solver have nothing to do. The broad phase
        // still runs each sub-step as stepSimulation would run it (kinematic boxes re-inserted,
        // pairs found and dropped, trees rebalanced), and a new pair still gets its contact
        // algorithm on its first sub-step, so later steps meet the same pairs and manifolds in
        // the same order and move everything bit for bit as if every step had been taken. Only
        // the contact points between kinematic and still objects go stale, and those are never
        // solved: such a pair ends when its body becomes dynamic again.
        int StepKinematicOnly(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep,
                              btCollisionDispatcher& dispatcher) {
            const int steps = AdvanceClock(timeStep, fixedTimeStep);
            if (steps > 0) {
                const int clamped = steps > maxSubSteps ? maxSubSteps : steps;
                // saveKinematicState, over the rigid bodies alone (only kinematic ones move).
                for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                    btRigidBody* body = m_nonStaticRigidBodies[i];
                    if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                        body->saveKinematicState(fixedTimeStep * btScalar(clamped));
                }
                // What updateAabbs refreshes: nothing wakes or falls asleep in these sub-steps,
                // so the active objects are found once for all of them.
                active_.resize(0);
                for (int i = 0; i < m_collisionObjects.size(); ++i) {
                    if (m_forceUpdateAllAabbs || m_collisionObjects[i]->isActive())
                        active_.push_back(m_collisionObjects[i]);
                }
                const btNearCallback full = dispatcher.getNearCallback();
                dispatcher.setNearCallback(FirstContactOnly);
                for (int i = 0; i < clamped; ++i) {
                    getDispatchInfo().m_timeStep = fixedTimeStep;
                    getDispatchInfo().m_stepCount = 0;
                    // Releases the last step's predictive contacts; later sub-steps have none.
                    if (i == 0) createPredictiveContacts(fixedTimeStep);
                    for (int k = 0; k < active_.size(); ++k)
                        updateSingleAabb(active_[k]);
                    computeOverlappingPairs();
                    dispatcher.dispatchAllCollisionPairs(getPairCache(), getDispatchInfo(),
                                                         &dispatcher);
                }
                dispatcher.setNearCallback(full);
                // Island tags and hit fractions as a step leaves them.
                calculateSimulationIslands();
            }
            clearForces();
            return steps;
        }
        btAlignedObjectArray<btCollisionObject*> active_;
        static void FirstContactOnly(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
            if (!pair.m_algorithm)
                btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        }
    };
    Dynamics dynamics{&dispatcher, &broadphase, &solver, &config};

    // Static colliders tell the broadphase themselves when they move (updateSingleAabb), so a
    // sub-step only needs to refresh the boxes of active bodies, not of the whole board.
    Engine() { dynamics.setForceUpdateAllAabbs(false); }
};

// The inputs a collider's Bullet shape was built from; a change means a rebuild.
struct ColliderKey {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    float friction = 0.0f;
    float restitution = 0.0f;
    bool operator==(const ColliderKey&) const = default;
};

struct BoxCollider::Native {
    std::unique_ptr<btBoxShape> shape;
    btCollisionObject object;
    bool inWorld = false;
    bool valid = false;
    glm::mat4 matrix{1.0f};
    std::uint64_t matrixStamp = 0;
    glm::vec3 halfExtents{0.0f};
    ColliderKey key;
    int layer = -1;
};

struct RigidBody::Native {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btBoxShape>> children;
    // Compound child index → collider (a single box: element 0).
    std::vector<BoxCollider*> colliders;
    std::vector<ColliderKey> keys;
    glm::vec3 scale{0.0f};
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool kinematic = false;
    float mass = 0.0f;
    int layer = -1;
    // The object's pose as last written or taken; a difference is a script's teleport.
    glm::vec3 seenPosition{0.0f};
    glm::quat seenRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace platform::physics
