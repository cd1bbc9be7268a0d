/*
 * Checks how an image is scaled to cover its canvas, first as plain arithmetic on two sizes, then
 * on scene objects whose sizes come from RectTransform and whose localScale receives the result.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "util/ImageLayout.h"

namespace Korvi::Utils {
namespace {

TEST(CoverScale, StretchesForWideCanvasesAndScalesUniformlyForTallOnes) {
    // The image size comes first, then the canvas size, then the z to pass through. Here the
    // ratios 2 and 1 are used per axis; in the tall case below, 1 and 2 become 2 for both.
    EXPECT_EQ(CoverScale({100, 100}, {200, 100}, 3), glm::vec3(2, 1, 3));
    EXPECT_EQ(CoverScale({100, 100}, {100, 200}, 1), glm::vec3(2, 2, 1));
}

TEST(adjustImageSize, CoversTheCanvasRectangle) {
    platform::World world;
    auto* canvas = world.CreateObject("Canvas");
    auto* image = world.CreateObject("Background", canvas);
    auto* bare = world.CreateObject("Bare", canvas);
    image->transform.localScale = glm::vec3(1, 1, 5);
    image->AddComponent<platform::ui::RectTransform>()->SetSize({960, 540});
    auto* canvasRect = canvas->AddComponent<platform::ui::RectTransform>();

    // 1920/960 is 2 and 1440/540 is 8/3, so the larger ratio goes to both axes.
    canvasRect->SetSize({1920, 1440});
    adjustImageSize(image, canvas);
    EXPECT_EQ(image->transform.localScale, glm::vec3(8.0f / 3.0f, 8.0f / 3.0f, 5));
    // Now 2880/960 is 3 and 1080/540 is 2, applied per axis. The earlier 8/3 does not multiply in,
    // because each call starts from the rectangle sizes.
    canvasRect->SetSize({2880, 1080});
    adjustImageSize(image, canvas);
    EXPECT_EQ(image->transform.localScale, glm::vec3(3, 2, 5));

    // Nothing to measure, or a zero size: left as it is.
    const glm::vec3 before = image->transform.localScale;
    adjustImageSize(image, nullptr);
    adjustImageSize(nullptr, canvas);
    adjustImageSize(image, bare);
    adjustImageSize(bare, canvas);
    canvasRect->SetSize({0, 1080});
    adjustImageSize(image, canvas);
    EXPECT_EQ(image->transform.localScale, before);
    EXPECT_EQ(bare->transform.localScale, glm::vec3(1.0f));
}

}  // namespace
}  // namespace Korvi::Utils
