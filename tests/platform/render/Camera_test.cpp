/*
 * Checks the conversions between world points and window pixels, and which camera counts as the
 * main one. The fixture sets a window size and places a tagged camera above and behind the origin,
 * looking down at it. Screen points have their origin at the top left, and the tests turn them
 * into rays that they follow back into the scene.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace platform::render {
namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world.screenWidth = 1280;
        world.screenHeight = 720;
        SceneObject* o = world.CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform.localPosition = {0.0f, 1.2f, -1.0f};
        const glm::vec3 forward = glm::normalize(glm::vec3(0.0f, -1.2f, 1.0f));
        // quatLookAt needs a unit direction and turns the camera's local -z onto it.
        o->transform.localRotation = glm::quatLookAt(forward, glm::vec3(0, 1, 0));
        camera = o->AddComponent<Camera>();
    }
    World world;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, RayThroughAProjectedPointPassesThroughIt) {
    for (const glm::vec3 p : {glm::vec3(0.0f), glm::vec3(0.4f, 0.0f, 0.3f),
                              glm::vec3(-0.5f, 0.05f, -0.2f), glm::vec3(0.3f, 0.2f, 0.45f)}) {
        const glm::vec3 screen = camera->WorldToScreenPoint(p);
        ASSERT_GT(screen.z, 0.0f) << "in front of the camera";
        const Ray ray = camera->ScreenPointToRay(glm::vec2(screen));
        // The dot product is a distance along the ray only because the direction has unit length,
        // which is checked below. The closest point on the ray must then coincide with the
        // projected one.
        const float along = glm::dot(p - ray.origin, ray.direction);
        const glm::vec3 closest = ray.GetPoint(along);
        EXPECT_LT(glm::length(closest - p), 1e-4f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, ScreenTopIsFarAndRightIsCameraRight) {
    // With the origin at the top left, a point higher on screen lies farther from the camera.
    const Ray top = camera->ScreenPointToRay({640.0f, 100.0f});
    const Ray bottom = camera->ScreenPointToRay({640.0f, 620.0f});
    // Solves origin.y + t * direction.y = 0, the point where the ray meets the plane y = 0. The
    // camera looks towards +z, so farther means a larger z.
    const auto hitGround = [](const Ray& r) { return r.GetPoint(-r.origin.y / r.direction.y); };
    EXPECT_GT(hitGround(top).z, hitGround(bottom).z);
    // Looking along +z with y up, the camera's right is the world's -x, so it is taken from the
    // rotation and not assumed to be +x.
    const glm::vec3 right = camera->object().Rotation() * glm::vec3(1, 0, 0);
    const Ray r = camera->ScreenPointToRay({1200.0f, 360.0f});
    EXPECT_GT(glm::dot(r.direction, right), 0.0f);
    EXPECT_EQ(PointerHeightFraction({10.0f, 720.0f}, 720), 0.0f);
    // The fraction counts up from the bottom edge: (720 - 180) / 720 = 0.75.
    EXPECT_FLOAT_EQ(PointerHeightFraction({10.0f, 180.0f}, 720), 0.75f);
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    SceneObject* other = world.CreateObject("Other");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), camera);
    // With the tagged camera disabled the untagged one takes over, and once that one's object is
    // inactive too there is none, which gives null.
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), other->GetComponent<Camera>());
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
}  // namespace platform::render
