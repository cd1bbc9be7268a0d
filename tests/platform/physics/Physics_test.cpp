/*
 * Checks ray casts, collider bounds and rigid bodies in small worlds whose expected numbers can be
 * worked out by hand. Objects are placed through their transforms and then either queried at once
 * or stepped frame by frame before their position and velocity are read. Two fixtures carry most
 * of the tests: a row of boxes on different layers for ray casts, and a cube above a floor for
 * motion. A change to a transform reaches a ray cast at once while autoSyncTransforms is on, and
 * otherwise with the next step.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace platform::physics {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The position is local to the parent, so the parent's scale and turn also shape the box in the
// world. The collider is centred on the object: a unit box at z −5 has its near face at −4.5.
SceneObject* Box(World& world, const std::string& name, int layer, glm::vec3 position,
                 glm::vec3 size = glm::vec3(1.0f), SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(name, parent);
    o->SetLayer(layer);
    o->transform.localPosition = position;
    o->AddComponent<BoxCollider>(size);
    return o;
}

// Three unit boxes in a row down the −z axis: a column (layer 8) in front of a checker (layer 9)
// in front of a wall (layer 0).
struct Row : ::testing::Test {
    // Members are initialised in this order, so the world must stay first: the physics reference
    // and the boxes are made from it.
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    SceneObject* column = Box(world, "Column5", 8, {0, 0, -5});
    SceneObject* chip = Box(world, "Chip", 9, {0, 0, -10});
    SceneObject* wall = Box(world, "Wall", 0, {0, 0, -1000});
};

TEST_F(Row, RayCastHitsTheNearestColliderOnTheMaskedLayers) {
    struct Case {
        LayerMask mask;
        const char* hit;  // null: nothing
        float distance;
    };
    // Distances run to the near face, half a unit before the centre: the chip at z −10 is hit at
    // 9.5. A mask that leaves out the nearest box looks past it, and a mask of 0 hits nothing.
    const Case cases[] = {
        {kAllLayers, "Column5", 4.5f},
        {LayerBit(8), "Column5", 4.5f},
        {LayerBit(9), "Chip", 9.5f},
        {LayerBit(0), "Wall", 999.5f},  // unlimited length
        {LayerBit(9) | LayerBit(0), "Chip", 9.5f},
        {LayerBit(3), nullptr, 0.0f},
        {0, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The direction has length 2, yet distances are expected in world units, so its length
        // must not scale the result.
        auto hit = physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -2), c.mask);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object->name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs down −z, so the hit point's z is minus the
        // distance, and the struck face looks back along +z.
        EXPECT_NEAR(hit->point.z, -c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
    }
    EXPECT_FALSE(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1))) << "behind the origin";
    // The column's near face is 4.5 away, just beyond the length of 4.
    EXPECT_FALSE(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1), kAllLayers, 4.0f))
        << "short of the first box";
}

TEST_F(Row, RayCastSeesMovedHiddenAndRelayeredColliders) {
    column->transform.localPosition = {3, 0, -5};  // out of the ray's way, same frame
    EXPECT_EQ(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1))->object, chip);
    // Aims at the centre of the moved column's near face, which shows that the cast finds the new
    // place and not merely that the old one is empty.
    auto sideways = physics.Raycast(glm::vec3(0.0f), glm::vec3(3, 0, -4.5f), LayerBit(8));
    ASSERT_TRUE(sideways);
    EXPECT_EQ(sideways->object, column);

    // An inactive object and a disabled collider must each drop out of the cast, so each is tried
    // with the other switched on.
    chip->SetActive(false);
    EXPECT_EQ(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1))->object, wall);
    chip->SetActive(true);
    chip->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1))->object, wall);
    chip->GetComponent<BoxCollider>()->SetEnabled(true);

    // The column shares layer 8 but now stands at x 3, out of this ray's way, so the chip is the
    // one found.
    chip->SetLayer(8);
    EXPECT_EQ(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1), LayerBit(8))->object, chip);

    // Without the sync before each cast, a move shows from the next frame on.
    physics.autoSyncTransforms = false;
    chip->transform.localPosition = {0, 0, -20};
    // Still the old near face at 9.5; after the step, the chip at z −20 gives 19.5.
    EXPECT_NEAR(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1))->distance, 9.5f, 1e-3f);
    world.Step(kFrame);
    EXPECT_NEAR(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1))->distance, 19.5f, 1e-3f);

    world.Destroy(chip);
    world.Step(kFrame);
    EXPECT_EQ(physics.Raycast(glm::vec3(0.0f), glm::vec3(0, 0, -1))->object, wall);
}

TEST(Raycast, TurnedScaledAndChildCollidersAndBodies) {
    World world;
    SceneObject* parent = world.CreateObject("Board");
    parent->transform.localPosition = {0, 0, -10};
    parent->transform.localScale = glm::vec3(2.0f);
    parent->transform.localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    Box(world, "Tile", 4, {0, 0, 0}, glm::vec3(1.0f), parent);
    // A turned, doubled unit box: its corner points at the origin, sqrt(2) from its centre.
    auto hit = Raycast(world, glm::vec3(0.0f), glm::vec3(0, 0, -1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Tile");
    // The parent's scale makes the tile 2 wide, so half its diagonal is about 1.414 and the
    // expected distance about 8.586.
    EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(2.0f), 1e-3f);

    // A body made of two boxes reports which one was hit.
    SceneObject* die = world.CreateObject("Die");
    die->transform.localPosition = {5, 0, 0};
    // The two boxes sit at z 1 and −1 from the die. A ray from z −10 meets the rear one's face at
    // −1.5, after 8.5.
    die->AddComponent<BoxCollider>(glm::vec3(1.0f), glm::vec3(0, 0, 1));
    auto* back = die->AddComponent<BoxCollider>(glm::vec3(1.0f), glm::vec3(0, 0, -1));
    auto* body = die->AddComponent<RigidBody>();
    body->isKinematic = true;
    auto bodyHit = Raycast(world, glm::vec3(5, 0, -10), glm::vec3(0, 0, 1));
    ASSERT_TRUE(bodyHit);
    EXPECT_EQ(bodyHit->body, body);
    EXPECT_EQ(bodyHit->collider, back);
    EXPECT_NEAR(bodyHit->distance, 8.5f, 1e-3f);
}

TEST(Bounds, EncloseEveryColliderOfTheTreeFromTheRootsPosition) {
    World world;
    SceneObject* column = world.CreateObject("Column1");
    column->transform.localPosition = {10, 0, 0};
    // The root's own position is inside even though its colliders lie to one side.
    SceneObject* a = Box(world, "A", 8, {1, 0, 0}, {1, 0.1f, 2}, column);
    // The quarter turn about y swaps A's x and z extents and carries its child along: B's local x
    // of 3 becomes z −3 in the world.
    a->transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Box(world, "B", 8, {3, 0, 0}, {1, 1, 1}, a)->transform.localScale = glm::vec3(2.0f);
    SceneObject* hidden = Box(world, "Hidden", 8, {0, 50, 0}, {1, 1, 1}, column);
    // At y 50 this box would raise the upper bound far above 1 if inactive objects counted.
    hidden->SetActive(false);

    const Bounds box = CollidersBounds(*column);
    // A: 2 deep along x after the turn, 1 along z, at x 11. B: 3 along the turned x, that is
    // z −3 from A, size 2.
    EXPECT_NEAR(box.min().x, 10.0f, 1e-4f);
    EXPECT_NEAR(box.max().x, 12.0f, 1e-4f);
    EXPECT_NEAR(box.min().y, -1.0f, 1e-4f);
    EXPECT_NEAR(box.max().y, 1.0f, 1e-4f);
    // B, centred at z −3 with a half-size of 1, sets this edge at −4; A, reaching half a unit
    // either way, sets the other at 0.5.
    EXPECT_NEAR(box.min().z, -4.0f, 1e-4f);
    EXPECT_NEAR(box.max().z, 0.5f, 1e-4f);
}

// A body above a floor: a unit-mass box of 10 cm, gravity off unless a test turns it on.
struct Drop : ::testing::Test {
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    // The top face lies at y 0, so the cube at rest has its centre at 0.05.
    SceneObject* floor = Box(world, "Floor", 0, {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* cube = Box(world, "Cube", 1, {0, 1, 0}, glm::vec3(0.1f));
    RigidBody* body = cube->AddComponent<RigidBody>();
    void Frames(int n) { StepFrames(world, static_cast<std::uint64_t>(n), kFrame); }
};

TEST_F(Drop, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // m/s after one frame of a push of 3 along x
    };
    // Force gives 3 / 2 / 60 = 0.025, Acceleration 3 / 60 = 0.05, Impulse 3 / 2 = 1.5 and
    // VelocityChange 3. The last two do not depend on the frame length; Acceleration and
    // VelocityChange do not depend on the mass.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 3.0f / 2.0f / 60.0f},
        {ForceMode::Acceleration, 2.0f, 3.0f / 60.0f},
        {ForceMode::Impulse, 2.0f, 1.5f},
        {ForceMode::VelocityChange, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        body->useGravity = false;
        body->mass = c.mass;
        // One body serves all the cases, so the speed left by the previous one must be cleared
        // first.
        body->SetVelocity(glm::vec3(0.0f));
        body->AddForce({3, 0, 0}, c.mode);
        Frames(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f);
        Frames(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << "a push lasts one frame";
    }
    body->SetVelocity(glm::vec3(0.0f));
    body->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    Frames(1);
    // The spin has lost one frame of angular damping at 5 per cent a second, which leaves about
    // 1.9983. The tolerance is tight enough that an undamped 2 would fail.
    EXPECT_NEAR(body->angularVelocity().y, 2.0f * std::pow(0.95f, 1.0f / 60.0f), 1e-3f);
}

TEST_F(Drop, FallsToRestTeleportsAndHoldsWhenKinematic) {
    Frames(60);
    EXPECT_NEAR(cube->Position().y, 0.05f, 2e-3f) << "lies on the floor";
    EXPECT_TRUE(body->IsResting());

    cube->SetPosition({2, 3, 0});  // a script's teleport
    Frames(1);
    EXPECT_NEAR(cube->Position().x, 2.0f, 1e-4f);
    // One frame of falling from rest covers only a few millimetres, so the cube must be below 3
    // but still above 2.9.
    EXPECT_LT(cube->Position().y, 3.0f);
    EXPECT_GT(cube->Position().y, 2.9f);

    body->isKinematic = true;
    cube->SetPosition({2, 3, 0});
    Frames(30);
    // Compared exactly, so the simulation must not write back even a slightly rounded position.
    EXPECT_EQ(cube->Position(), glm::vec3(2, 3, 0)) << "a kinematic body stays where it is put";

    body->isKinematic = false;
    Frames(1);
    EXPECT_LT(body->velocity().y, 0.0f);
    // One frame at 9.81 m/s² gives about −0.16 m/s; a higher speed would mean that velocity had
    // built up during the 30 held frames.
    EXPECT_GT(body->velocity().y, -0.2f) << "released from rest";

    body->useGravity = false;
    body->SetVelocity(glm::vec3(0.0f));
    const float y = cube->Position().y;
    Frames(10);
    EXPECT_NEAR(cube->Position().y, y, 1e-5f);
}

TEST_F(Drop, ABodyThatSleptAndWasHeldFallsWhenReleased) {
    Frames(200);
    // The rest proves nothing unless the body really slept, so the test stops here if it did not.
    ASSERT_TRUE(body->IsSleeping());
    body->isKinematic = true;
    cube->SetPosition({0, 2, 0});
    Frames(200);
    body->isKinematic = false;  // released at rest, as a die at the start of a throw
    Frames(10);
    // Ten frames of free fall drop it by about 0.15; a body still asleep would hang at 2.
    EXPECT_LT(cube->Position().y, 1.95f);
}

TEST_F(Drop, IgnoredLayerPairsPassThroughEachOther) {
    physics.SetLayerCollision(0, 1, false);
    // Set as (0, 1) and asked as (1, 0): the rule holds in both orders.
    EXPECT_FALSE(physics.LayersCollide(1, 0));
    Frames(60);
    // The floor's underside is at −1, so the cube has passed right through it.
    EXPECT_LT(cube->Position().y, -1.0f);
    EXPECT_TRUE(physics.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), LayerBit(0)))
        << "ray casts keep their own mask";
}

TEST_F(Drop, AColliderOfARemovedBodyStaysAsAStaticOne) {
    Frames(30);
    // Removes only the body component; the cube and its collider stay in the world.
    world.Destroy(body);
    Frames(1);
    // The mask leaves out the floor on layer 0, so only the cube can be hit.
    auto hit = physics.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), LayerBit(1));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, cube);
    EXPECT_EQ(hit->body, nullptr);
}

TEST(Layers, OutOfRangeIsRefused) {
    World world;
    // A layer number of 32 must throw rather than be quietly ignored.
    EXPECT_THROW(PhysicsWorld::Of(world).SetLayerCollision(0, 32, false), std::out_of_range);
}

}  // namespace
}  // namespace platform::physics
