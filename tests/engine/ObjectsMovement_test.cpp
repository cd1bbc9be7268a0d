/*
 * Checks an object's timed flights, its list of stored poses and its reset to a saved parent and
 * pose. Each test starts a motion or saves a pose through ObjectsMovement, steps or disturbs the
 * object, and then reads its transform. Frames are stepped by hand, 60 to the second, so the place
 * at a given time can be worked out beforehand.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/ObjectsMovement.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"

namespace {

struct ObjectsMovementTest : ::testing::Test {
    // Members are built in this order: the world must exist before it creates the object, and the
    // object before it takes the component.
    platform::World world;
    platform::SceneObject* object = world.CreateObject("Checker");
    ObjectsMovement* movement = object->AddComponent<ObjectsMovement>();
};

TEST_F(ObjectsMovementTest, AFlightEndsExactlyOnItsDestinationWhenItsTimeIsUp) {
    const glm::vec3 destination{0.4f, 0.0f, -0.3f};
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The distance is sqrt(0.16 + 0.09) = 0.5, so the flight goes at 1 unit per second. One frame
    // covers about 0.017, which the 0.02 tolerance at half way allows for.
    const float distance = glm::length(destination);
    // The checker flight: 0.5 s at twice the distance per second.
    movement->moveObject(destination, turn, 0.5f, 2.0f * distance, 100.0f);
    platform::StepFrames(world, 15);
    EXPECT_NEAR(glm::length(object->Position()), distance * 0.5f, 0.02f) << "half way at 0.25 s";
    EXPECT_TRUE(movement->isMoving);
    // 15 + 16 = 31 frames, one more than 0.5 s takes. At 100 degrees per second only about 50 of
    // the 90 degrees are turned by then.
    platform::StepFrames(world, 16);
    EXPECT_FALSE(movement->isMoving);
    EXPECT_EQ(object->Position(), destination);
    // The absolute value is taken because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(glm::abs(glm::dot(object->Rotation(), turn)), 1.0f, 1e-6f)
        << "snapped onto the target rotation although 100 degrees per second could not get there";
}

TEST_F(ObjectsMovementTest, TooSlowAMotionStillArrivesAndANewOneReplacesIt) {
    movement->moveObject({1, 0, 0}, glm::quat(1, 0, 0, 0), 1.0f, 0.01f, 1.0f);
    platform::StepFrames(world, 30);
    EXPECT_NEAR(object->Position().x, 0.005f, 1e-4f);
    // At this speed 13 frames cover about 0.002 units, so arriving shows that the time ends a
    // flight, and x = 0 that the first target was dropped.
    movement->moveObject({0, 2, 0}, glm::quat(1, 0, 0, 0), 0.2f, 0.01f, 1.0f);
    platform::StepFrames(world, 13);
    EXPECT_EQ(object->Position(), glm::vec3(0, 2, 0));
}

TEST_F(ObjectsMovementTest, StoredPosesOutsideTheListAreNone) {
    object->transform.localPosition = {1, 2, 3};
    movement->savePosition();
    object->transform.localPosition = {0, 0, 0};
    // One pose was saved, so 0 is the only valid index; going to another must leave the object
    // where it is.
    EXPECT_FALSE(movement->getPosition(1).has_value());
    EXPECT_FALSE(movement->getPosition(-1).has_value());
    movement->gotoPosition(1);
    EXPECT_EQ(object->transform.localPosition, glm::vec3(0, 0, 0));
    movement->gotoPosition(0);
    EXPECT_EQ(object->transform.localPosition, glm::vec3(1, 2, 3));
}

TEST_F(ObjectsMovementTest, AResetPutsTheObjectBackUnderItsSavedParentAndPose) {
    platform::SceneObject* tray = world.CreateObject("Tray");
    tray->transform.localPosition = {0.5f, 0.0f, 0.0f};
    object->SetParent(tray, false);
    object->transform.localPosition = {0.1f, 0.2f, 0.3f};
    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
    object->transform.localRotation = turn;
    movement->SaveInitPosition();
    EXPECT_EQ(movement->initPositionWorld, glm::vec3(0.6f, 0.2f, 0.3f));

    object->SetParent(nullptr, true);
    object->transform.localPosition = {9, 9, 9};
    object->transform.localRotation = glm::quat(1, 0, 0, 0);
    movement->resetObject();
    EXPECT_EQ(object->parent(), tray);
    EXPECT_EQ(object->transform.localPosition, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(object->transform.localRotation, turn);
}

}  // namespace
