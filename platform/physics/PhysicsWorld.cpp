/*
 * Keeps a Bullet world in step with the scene's box colliders and rigid bodies, and steps it. A
 * registered collider has either a static Bullet object of its own or a place in the shape of its
 * object's body. Simulate first copies scene changes into Bullet, then hands over the pending
 * forces, steps, and writes the poses of awake dynamic bodies back to their objects. Each body
 * remembers the pose last exchanged, so a difference on the next sync means the object was moved
 * from outside. Ray casts can run the same sync first, so they see moves made since the last step.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace platform::physics {

namespace {

void CheckLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw std::out_of_range("physics layer " + std::to_string(layer) + " is outside 0..31");
    }
}

// Bullet shrinks a box by its margin inside and adds it back round the corners; the default
// (4 cm) is larger than a die.
std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& halfExtents) {
    auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    // A fifth of the smallest half extent, capped at Bullet's default: a 2 cm die (half extent
    // 0.01) gets 0.002, and from a half extent of 0.2 upwards the cap of 0.04 holds.
    box->setMargin(std::clamp(smallest * 0.2f, 0.0f, 0.04f));
    return box;
}

// Scripts may hand in a rotation that is not unit length, even all zeros.
glm::quat UnitRotation(const glm::quat& q) {
    const float length = glm::length(q);
    // The negated comparison also catches NaN, which a plain "length <= 1e-6" would let through.
    if (!(length > 1e-6f) || !std::isfinite(length)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / length;
}

btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(UnitRotation(rotation)), ToBt(position));
}

ColliderKey KeyOf(const BoxCollider& c) {
    return ColliderKey{c.center, c.size, c.friction, c.restitution};
}

// Layers are the collision filter groups; a ray cast filters on them alone.
struct MaskedClosestRay : btCollisionWorld::ClosestRayResultCallback {
    MaskedClosestRay(const btVector3& from, const btVector3& to, LayerMask mask)
        : ClosestRayResultCallback(from, to), layers(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (static_cast<LayerMask>(proxy->m_collisionFilterGroup) & layers) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the index of the child that was hit as the triangle
        // index; a lone box comes without shape info and leaves -1. Bullet reports only hits
        // nearer than the last one, so the value kept at the end belongs to the closest hit.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    LayerMask layers;
    int child = -1;
};

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(&world), engine_(std::make_unique<Engine>()) {
    collisionMasks_.fill(kAllLayers);
    engine_->dynamics.setGravity(ToBt(gravity_));
    // The listener captures this, so the destructor has to remove it before the object goes away.
    beforeUpdateListener_ = world.beforeUpdate.Add([this] {
        if (autoSimulate) Simulate(world_->time().deltaTime);
    });
}

PhysicsWorld::~PhysicsWorld() {
    world_->beforeUpdate.Remove(beforeUpdateListener_);
    // Components still registered (a world torn down out of order) let go of the simulation.
    for (RigidBody* b : std::vector<RigidBody*>(bodies_))
        RemoveBody(*b);
    // Both loops walk copies, because removal erases from the member lists. Bodies go first and
    // turn their colliders static, so no removal here has to rebuild a body that is about to
    // vanish.
    for (BoxCollider* c : std::vector<BoxCollider*>(colliders_))
        RemoveCollider(*c);
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* physics = world.GetService<PhysicsWorld>()) return *physics;
    return world.SetService(std::make_shared<PhysicsWorld>(world));
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    // Bodies ignore the gravity of the Bullet world (see ApplySettings) and take gravity_ one by
    // one, so a new value reaches them at the next sync. It does not wake a sleeping body.
    engine_->dynamics.setGravity(ToBt(gravity));
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    CheckLayer(layerA);
    CheckLayer(layerB);
    // Bullet pairs two objects only when each one's mask holds the other's group, so both masks
    // change together. Separating layers 3 and 5 clears bit 5 in mask 3 and bit 3 in mask 5; this
    // symmetry is why LayersCollide can read just one of them.
    if (collide) {
        collisionMasks_[layerA] |= LayerBit(layerB);
        collisionMasks_[layerB] |= LayerBit(layerA);
    } else {
        collisionMasks_[layerA] &= ~LayerBit(layerB);
        collisionMasks_[layerB] &= ~LayerBit(layerA);
    }
    // Bullet takes group and mask when an object is added, so the next sync has to take every
    // object out and add it again.
    filtersDirty_ = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    CheckLayer(layerA);
    CheckLayer(layerB);
    return (collisionMasks_[layerA] & LayerBit(layerB)) != 0;
}

// --- registration -----------------------------------------------------------------------------

namespace {

// Searches the registered bodies and not the object's components, so a body that has left the
// simulation no longer claims its object's colliders.
RigidBody* LiveBodyOn(const SceneObject& o, const std::vector<RigidBody*>& bodies) {
    for (RigidBody* b : bodies) {
        if (&b->object() == &o) return b;
    }
    return nullptr;
}

}  // namespace

void PhysicsWorld::AddCollider(BoxCollider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) != colliders_.end()) return;
    colliders_.push_back(&c);
    c.physics_ = this;
    if (RigidBody* body = LiveBodyOn(c.object(), bodies_)) {
        // Must be set before the rebuild, which gathers only colliders attached to this body. Such
        // a collider gets no native_ of its own, and SyncTransforms skips it for that reason.
        c.attached_ = body;
        RebuildBody(*body);
    } else {
        c.native_ = std::make_unique<BoxCollider::Native>();
        SyncStatic(c);
    }
}

void PhysicsWorld::RemoveCollider(BoxCollider& c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), &c);
    if (it == colliders_.end()) return;
    colliders_.erase(it);
    // The Bullet object has to leave the world before native_ frees it, or the world would keep a
    // dangling pointer.
    if (c.native_ && c.native_->inWorld)
        engine_->dynamics.removeCollisionObject(&c.native_->object);
    c.native_.reset();
    if (RigidBody* body = c.attached_) {
        // Cleared before the rebuild, so that the new shape and the body's collider list no longer
        // contain this collider.
        c.attached_ = nullptr;
        RebuildBody(*body);
    }
    c.physics_ = nullptr;
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) != bodies_.end()) return;
    // Checked before anything is changed, so a throw leaves both the lists and the body as they
    // were.
    if (LiveBodyOn(b.object(), bodies_)) {
        throw std::logic_error("'" + b.object().name() + "' already has a rigid body");
    }
    bodies_.push_back(&b);
    b.physics_ = this;
    b.native_ = std::make_unique<RigidBody::Native>();
    for (BoxCollider* c : colliders_) {
        if (&c->object() != &b.object()) continue;
        // Colliders that were static until now give up their own objects; left in the world, they
        // would collide with the body whose shape they are about to join.
        if (c->native_ && c->native_->inWorld) {
            engine_->dynamics.removeCollisionObject(&c->native_->object);
        }
        c->native_.reset();
        c->attached_ = &b;
    }
    RebuildBody(b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &b);
    if (it == bodies_.end()) return;
    bodies_.erase(it);
    if (b.native_ && b.native_->inWorld) engine_->dynamics.removeRigidBody(b.native_->body.get());
    b.native_.reset();
    b.physics_ = nullptr;
    // Its colliders stay where the body left them, now static.
    for (BoxCollider* c : colliders_) {
        if (c->attached_ != &b) continue;
        c->attached_ = nullptr;
        // The body's shape went with its native_, so each collider needs a static object of its
        // own again; SyncStatic fills it in and adds it to the world.
        c->native_ = std::make_unique<BoxCollider::Native>();
        SyncStatic(*c);
    }
}

// --- keeping Bullet in step with the objects ---------------------------------------------------

void PhysicsWorld::SyncStatic(BoxCollider& c) {
    BoxCollider::Native& n = *c.native_;
    const SceneObject& o = c.object();
    // Most colliders stand still frame after frame: the matrix's stamp says so without
    // comparing matrices.
    const std::uint64_t stamp = o.WorldMatrixStamp();
    const ColliderKey key = KeyOf(c);
    const int layer = o.layer();
    if (n.valid && n.inWorld && !filtersDirty_ && key == n.key && layer == n.layer) {
        if (stamp == n.matrixStamp) return;
        if (o.WorldMatrix() == n.matrix) {
            // The stamp changed but the matrix did not, for instance after a move there and back.
            // Keeping the new stamp lets the next sync return without comparing matrices.
            n.matrixStamp = stamp;
            return;
        }
    }
    const glm::mat4 matrix = o.WorldMatrix();
    // The absolute value keeps a mirrored object's box valid: size 2 under scale -3 gives half
    // extent 3.
    const glm::vec3 half = glm::abs(c.size * o.LossyScale()) * 0.5f;
    bool readd = !n.inWorld || layer != n.layer || filtersDirty_;
    // A new shape forces the object out and in again, which makes Bullet drop the pairs and
    // contacts it had cached for the old one.
    if (!n.shape || half != n.halfExtents) {
        n.shape = MakeBox(half);
        n.object.setCollisionShape(n.shape.get());
        n.halfExtents = half;
        readd = true;
    }
    const glm::vec3 center = glm::vec3(matrix * glm::vec4(c.center, 1.0f));
    n.object.setWorldTransform(Pose(center, o.Rotation()));
    n.object.setFriction(c.friction);
    n.object.setRestitution(c.restitution);
    n.object.setUserPointer(&c);
    n.object.setUserIndex(kOwnerCollider);
    n.object.setCollisionFlags(n.object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    // An "active" static object has its box refreshed in every sub-step; a sleeping one still
    // collides with awake bodies and is refreshed here whenever it moves.
    n.object.forceActivationState(ISLAND_SLEEPING);
    auto& dynamics = engine_->dynamics;
    if (readd) {
        if (n.inWorld) dynamics.removeCollisionObject(&n.object);
        dynamics.addCollisionObject(&n.object, static_cast<int>(LayerBit(layer)),
                                    static_cast<int>(collisionMasks_[layer]));
        n.inWorld = true;
    } else {
        // A moved static object keeps its old box in the broadphase until told.
        dynamics.updateSingleAabb(&n.object);
    }
    // These fields are what the early return above compares with, so they are recorded once Bullet
    // has taken over the new state.
    n.valid = true;
    n.matrix = matrix;
    n.matrixStamp = stamp;
    n.key = key;
    n.layer = layer;
}

// Builds the body's shape anew from its attached colliders, while the btRigidBody itself is kept,
// and with it pose and velocity; only the first build reads the object's pose and the initial
// velocities. The body is out of the world during the swap, so Bullet never meets it with a
// half-built shape.
void PhysicsWorld::RebuildBody(RigidBody& b) {
    RigidBody::Native& n = *b.native_;
    const SceneObject& o = b.object();
    auto& dynamics = engine_->dynamics;
    if (n.inWorld) {
        dynamics.removeRigidBody(n.body.get());
        n.inWorld = false;
    }

    n.colliders.clear();
    n.keys.clear();
    for (BoxCollider* c : o.GetComponents<BoxCollider>()) {
        // Colliders, keys and compound children are filled in the same order. SyncBody compares
        // colliders with keys by index, and Raycast turns a child index into a collider, so the
        // order must stay shared.
        if (c->attached_ != &b) continue;
        n.colliders.push_back(c);
        n.keys.push_back(KeyOf(*c));
    }
    n.scale = glm::abs(o.LossyScale());
    n.children.clear();
    std::unique_ptr<btCollisionShape> shape;
    float friction = 0.5f, restitution = 0.0f;
    // A single centred box can be the shape directly. An offset one needs the compound even when
    // alone, because Bullet takes the origin of a body's shape as its centre of mass.
    if (n.colliders.size() == 1 && n.colliders[0]->center == glm::vec3(0.0f)) {
        shape = MakeBox(glm::abs(n.colliders[0]->size) * n.scale * 0.5f);
    } else if (!n.colliders.empty()) {
        auto compound = std::make_unique<btCompoundShape>();
        for (BoxCollider* c : n.colliders) {
            n.children.push_back(MakeBox(glm::abs(c->size) * n.scale * 0.5f));
            btTransform local;
            local.setIdentity();
            // The offset keeps the sign of the scale while the sizes do not: under scale -1, a box
            // centred at 2 moves to -2 with its extents still positive.
            local.setOrigin(ToBt(c->center * o.LossyScale()));
            compound->addChildShape(local, n.children.back().get());
        }
        shape = std::move(compound);
    } else {
        // Without colliders the body still moves under gravity and forces, but touches nothing.
        shape = std::make_unique<btEmptyShape>();
    }
    if (!n.colliders.empty()) {
        // A Bullet body has one friction and one restitution, so the first collider's values stand
        // for the whole shape.
        friction = n.colliders[0]->friction;
        restitution = n.colliders[0]->restitution;
    }

    if (!n.body) {
        // The mass of 0 is a placeholder that ApplySettings replaces below. There is no motion
        // state, so poses are exchanged through the world transform directly.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
        n.body = std::make_unique<btRigidBody>(info);
        n.body->setWorldTransform(Pose(o.Position(), o.Rotation()));
        n.body->setInterpolationWorldTransform(n.body->getWorldTransform());
        n.body->setLinearVelocity(ToBt(b.initialVelocity_));
        n.body->setAngularVelocity(ToBt(b.initialAngularVelocity_));
        n.body->setUserPointer(&b);
        n.body->setUserIndex(kOwnerBody);
        n.seenPosition = o.Position();
        n.seenRotation = o.Rotation();
    } else {
        n.body->setCollisionShape(shape.get());
    }
    // The old shape is freed here, after the body has been pointed at the new one.
    n.shape = std::move(shape);
    n.body->setFriction(friction);
    n.body->setRestitution(restitution);
    n.layer = -1;  // ApplySettings adds it back
    ApplySettings(b);
}

// Runs for every body on every sync. The first part takes the body out and adds it again, and runs
// only when mass, layer, filters or kinematic state changed or the body is not in the world; the
// settings at the end are cheap enough to write each time.
void PhysicsWorld::ApplySettings(RigidBody& b) {
    RigidBody::Native& n = *b.native_;
    btRigidBody& body = *n.body;
    const int layer = b.object().layer();
    // Bullet reads a mass of 0 as immovable, so a dynamic body with zero or negative mass gets
    // 1e-6 instead.
    const float mass = std::max(b.mass, 1e-6f);
    const bool readd = !n.inWorld || n.kinematic != b.isKinematic || n.mass != mass ||
                       n.layer != layer || filtersDirty_;
    if (readd) {
        auto& dynamics = engine_->dynamics;
        if (n.inWorld) dynamics.removeRigidBody(&body);
        if (b.isKinematic) {
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body must never fall asleep: only active objects have their broadphase
            // boxes refreshed in a sub-step.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btVector3 inertia(0, 0, 0);
            // An empty shape cannot compute an inertia, so the body gets that of a solid cube of
            // side 1, mass / 6 about each axis: mass 3 gives 0.5.
            if (n.shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) {
                inertia = btVector3(1, 1, 1) * (mass / 6.0f);
            } else {
                n.shape->calculateLocalInertia(mass, inertia);
            }
            body.setMassProps(mass, inertia);
            if (n.kinematic && n.inWorld) {
                // Leaving kinematic: start from rest, as a body that was held.
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            // Forced, because Bullet's ordinary state change does not override
            // DISABLE_DEACTIVATION, which a kinematic body carries. It also means that a change of
            // mass or layer, or a rebuild, wakes a sleeping body.
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);  // forgets how long it lay still before it was held
        }
        // setMassProps marks a massless body static; a kinematic one is not.
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // The flags have to be right before addRigidBody, which leaves a body marked static out of
        // its list of moving bodies.
        body.setCollisionFlags(flags);
        // Otherwise adding the body would give it the world's gravity, whatever useGravity says.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.updateInertiaTensor();
        dynamics.addRigidBody(&body, static_cast<int>(LayerBit(layer)),
                              static_cast<int>(collisionMasks_[layer]));
        n.inWorld = true;
        n.kinematic = b.isKinematic;
        n.mass = mass;
        n.layer = layer;
    }
    body.setGravity(b.useGravity && !b.isKinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    body.setDamping(std::clamp(b.linearDamping, 0.0f, 1.0f),
                    std::clamp(b.angularDamping, 0.0f, 1.0f));
    body.setSleepingThresholds(b.sleepLinearSpeed, b.sleepAngularSpeed);
}

void PhysicsWorld::SyncBody(RigidBody& b) {
    RigidBody::Native& n = *b.native_;
    const SceneObject& o = b.object();
    // Scale and collider inputs are compared exactly with those of the last build, and one
    // difference is enough for a rebuild. That comes before the pose check, since a rebuild keeps
    // the old Bullet pose and a teleport must still be applied on top.
    bool shapeChanged = glm::abs(o.LossyScale()) != n.scale;
    for (std::size_t i = 0; i < n.colliders.size() && !shapeChanged; ++i)
        shapeChanged = KeyOf(*n.colliders[i]) != n.keys[i];
    if (shapeChanged) {
        RebuildBody(b);
    } else {
        ApplySettings(b);
    }

    const glm::vec3 position = o.Position();
    const glm::quat rotation = o.Rotation();
    if (position != n.seenPosition || rotation != n.seenRotation) {
        btRigidBody& body = *n.body;
        body.setWorldTransform(Pose(position, rotation));
        // Bullet derives a kinematic body's velocity from the distance between these two
        // transforms. Setting both makes the move a teleport with no speed of its own.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        if (!b.isKinematic) body.activate(true);
        // Refreshes the broadphase box at once, so a ray cast before the next step finds the body
        // at its new place.
        engine_->dynamics.updateSingleAabb(&body);
        n.seenPosition = position;
        n.seenRotation = rotation;
    }
}

void PhysicsWorld::SyncTransforms() {
    const World::TransformsHeld held(*world_);
    for (BoxCollider* c : colliders_) {
        if (c->native_) SyncStatic(*c);
    }
    for (RigidBody* b : bodies_)
        SyncBody(*b);
    // Cleared only after both loops, since each object reads it to decide whether it must be added
    // again.
    filtersDirty_ = false;
}

void PhysicsWorld::Simulate(double dt) {
    // Comes before the pause check, so objects moved while time stands still are up to date in
    // Bullet too.
    SyncTransforms();
    // A paused frame keeps the forces for the frame that simulates.
    if (!(dt > 0.0)) return;

    for (RigidBody* rb : bodies_) {
        RigidBody::Pending& p = rb->pending_;
        if (!p.any) continue;
        btRigidBody& body = *rb->native_->body;
        if (!rb->isKinematic) {
            // A sleeping body would not respond to what follows, so it is woken first.
            body.activate(true);
            // Accelerations become forces through the mass: 10 m/s² on 0.1 kg adds 1 N. Forces and
            // torques act in each sub-step of this call, while impulses and velocity changes below
            // alter the velocity once.
            body.applyCentralForce(ToBt(p.force + p.forceAcceleration * rb->native_->mass));
            btVector3 torque = ToBt(p.torque);
            if (p.torqueAcceleration != glm::vec3(0.0f)) {
                // Bullet keeps the inverse of the world-space inertia tensor, so it is inverted
                // back to turn angular acceleration into torque. A determinant of 0 means there is
                // no inverse, and that part is left out.
                const btMatrix3x3& inverse = body.getInvInertiaTensorWorld();
                if (inverse.determinant() != 0.0f) {
                    torque += inverse.inverse() * ToBt(p.torqueAcceleration);
                }
            }
            body.applyTorque(torque);
            body.applyCentralImpulse(ToBt(p.impulse));
            body.applyTorqueImpulse(ToBt(p.torqueImpulse));
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(p.velocityChange));
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(p.angularVelocityChange));
        }
        // Also clears what a kinematic body collected: it is dropped, not saved for its release.
        p = RigidBody::Pending{};
    }

    engine_->dynamics.getSolverInfo().m_restitutionVelocityThreshold = bounceThreshold;
    // The extra 1 leaves room for time carried over from earlier frames: dt 0.05 with a step of
    // 0.02 allows ceil(2.5) + 1 = 4. maxSubSteps must be at least 1, or the clamp's bounds cross;
    // when it cuts steps off, their time is lost and not caught up later.
    const int allowed = static_cast<int>(
        std::clamp(std::ceil(dt / fixedTimeStep) + 1.0, 1.0, static_cast<double>(maxSubSteps)));
    // Dice at rest most of a match: with every body asleep a step moves nothing (static
    // colliders do not wake a sleeper either), so only the clock goes on.
    const bool idle = std::all_of(bodies_.begin(), bodies_.end(), [](const RigidBody* rb) {
        return !rb->isKinematic && rb->native_->body &&
               rb->native_->body->getActivationState() == ISLAND_SLEEPING;
    });
    if (idle) {
        engine_->dynamics.clearForces();
        stepCount_ += static_cast<std::uint64_t>(engine_->dynamics.AdvanceClock(
            static_cast<btScalar>(dt), static_cast<btScalar>(fixedTimeStep)));
        return;
    }
    // The dice lie kinematic between throws, most of a match. A compound body's contact
    // algorithm makes its manifolds as it goes, so it takes the full steps.
    const bool onlyKinematic =
        skipStillSteps && std::all_of(bodies_.begin(), bodies_.end(), [](const RigidBody* rb) {
            return rb->isKinematic && rb->native_->body && !rb->native_->shape->isCompound();
        });
    // Nothing is written back here, since kinematic bodies take their poses from their objects.
    if (onlyKinematic) {
        stepCount_ += static_cast<std::uint64_t>(engine_->dynamics.StepKinematicOnly(
            static_cast<btScalar>(dt), allowed, static_cast<btScalar>(fixedTimeStep),
            engine_->dispatcher));
        return;
    }
    // Time short of a full step is carried over: with a step of 0.02, a frame of 0.016 takes no
    // step, and a second one makes 0.032, takes one and leaves 0.012. The result counts the steps
    // that fell due, even those beyond the allowed number.
    stepCount_ += static_cast<std::uint64_t>(engine_->dynamics.stepSimulation(
        static_cast<btScalar>(dt), allowed, static_cast<btScalar>(fixedTimeStep)));

    for (RigidBody* rb : bodies_) {
        RigidBody::Native& n = *rb->native_;
        if (rb->isKinematic || n.body->getActivationState() == ISLAND_SLEEPING) continue;
        // This is the pose after the last whole sub-step, not an interpolated one, so an object
        // may stand still in a frame without a step.
        const btTransform& pose = n.body->getWorldTransform();
        SceneObject& o = rb->object();
        o.SetPosition(ToGlm(pose.getOrigin()));
        o.SetRotation(ToGlm(pose.getRotation()));
        // Read back from the object and not from Bullet: if storing the pose rounds it, comparing
        // with Bullet's values would look like a teleport on the next sync.
        n.seenPosition = o.Position();
        n.seenRotation = o.Rotation();
    }
}

// --- queries ----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                LayerMask layerMask, float maxDistance) {
    if (autoSyncTransforms) SyncTransforms();
    const float dirLength = glm::length(direction);
    // The direction may have any length but zero, and hit distances do not depend on it. NaN and
    // infinite lengths and an empty mask give no hit.
    if (!(dirLength > 0.0f) || !std::isfinite(dirLength) || layerMask == 0) return std::nullopt;
    const glm::vec3 dir = direction / dirLength;

    // "Unlimited" is as far as the farthest corner of everything there is to hit: a segment to
    // a huge far point costs the convex cast its precision.
    btVector3 lo, hi;
    engine_->broadphase.getBroadphaseAabb(lo, hi);
    const glm::vec3 mn = ToGlm(lo), mx = ToGlm(hi);
    if (colliders_.empty() && bodies_.empty()) return std::nullopt;
    float reach = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick min or max per axis: corner 5 (binary 101) is
        // max x, min y, max z.
        const glm::vec3 p{(corner & 1) ? mx.x : mn.x, (corner & 2) ? mx.y : mn.y,
                          (corner & 4) ? mx.z : mn.z};
        reach = std::max(reach, glm::length(p - origin));
    }
    // The extra 1 carries the segment past the farthest corner, so a surface lying there is still
    // crossed. With a reach of 12 the ray is 13 long, or 5 if maxDistance is 5; a maxDistance of 0
    // or less gives no hit.
    const float length = std::min(maxDistance, reach + 1.0f);
    if (!(length > 0.0f)) return std::nullopt;

    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    MaskedClosestRay callback(from, to, layerMask);
    engine_->dynamics.rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;

    RaycastHit hit;
    const btCollisionObject* object = callback.m_collisionObject;
    // The user index must be checked before the cast, because the user pointer is untyped and may
    // be a collider or a body.
    if (object->getUserIndex() == kOwnerCollider) {
        hit.collider = static_cast<BoxCollider*>(object->getUserPointer());
    } else if (object->getUserIndex() == kOwnerBody) {
        hit.body = static_cast<RigidBody*>(object->getUserPointer());
        const auto& colliders = hit.body->native_->colliders;
        const std::size_t index =
            callback.child >= 0 ? static_cast<std::size_t>(callback.child) : 0;
        if (index < colliders.size()) hit.collider = colliders[index];
    }
    hit.object = hit.collider ? &hit.collider->object() : hit.body ? &hit.body->object() : nullptr;
    if (!hit.object) return std::nullopt;
    hit.point = ToGlm(callback.m_hitPointWorld);
    const glm::vec3 normal = ToGlm(callback.m_hitNormalWorld);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : normal;
    // The hit fraction runs from 0 to 1 along the segment: 0.25 of a length of 12 is a distance of
    // 3.
    hit.distance = callback.m_closestHitFraction * length;
    return hit;
}

std::optional<RaycastHit> Raycast(World& world, const glm::vec3& origin, const glm::vec3& direction,
                                  LayerMask layerMask) {
    // Of installs the physics service if the world has none yet, so even a mere query can hook it
    // to the frame.
    return PhysicsWorld::Of(world).Raycast(origin, direction, layerMask);
}

}  // namespace platform::physics
