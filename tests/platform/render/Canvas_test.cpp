/*
 * Checks that the renderer without a GPU keeps the same books a real one would, for texture sizes,
 * ids and update bounds, and that its canvas starts each frame empty.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace platform::render {
namespace {

TEST(NullRenderer, KeepsTextureSizesAndRefusesWhatAGpuWouldRefuse) {
    auto r = MakeNullRenderer();
    const TextureId a = r->CreateTexture(64, 32, nullptr);
    const TextureId b = r->CreateTexture(8, 8, nullptr);
    ASSERT_NE(a, kNoTexture);
    EXPECT_NE(a, b);
    EXPECT_EQ(r->TextureSize(a), glm::ivec2(64, 32));
    EXPECT_EQ(r->CreateTexture(0, 4, nullptr), kNoTexture);
    EXPECT_EQ(r->CreateTexture(4, r->MaxTextureSize() + 1, nullptr), kNoTexture);

    // Big enough for the largest update below, 4 by 4 pixels of 4 bytes.
    const std::uint8_t px[4 * 4 * 4] = {};
    // 60 + 4 = 64 and 28 + 4 = 32 just reach the edges of the 64 by 32 texture; starting at 61
    // would need column 64.
    EXPECT_TRUE(r->UpdateTexture(a, 60, 28, 4, 4, px)) << "the last corner is inside";
    EXPECT_FALSE(r->UpdateTexture(a, 61, 28, 4, 4, px)) << "one column past the edge";
    EXPECT_FALSE(r->UpdateTexture(a, -1, 0, 4, 4, px));
    EXPECT_FALSE(r->UpdateTexture(999, 0, 0, 4, 4, px));

    r->DestroyTexture(a);
    EXPECT_EQ(r->TextureSize(a), glm::ivec2(0));
    EXPECT_FALSE(r->UpdateTexture(a, 0, 0, 1, 1, px));
    const TextureId c = r->CreateTexture(8, 8, nullptr);
    EXPECT_NE(c, a) << "a stale id must not name a new texture";
}

TEST(NullRenderer, CanvasHoldsOneFrameOfQuads) {
    World world;
    Renderer& r = Renderer::Install(world, MakeNullRenderer());
    EXPECT_EQ(world.GetService<Renderer>(), &r);
    // Adds one quad per step, so two steps would leave two if the canvas were not cleared in
    // between.
    world.afterUpdate.Add([&] { r.canvas().AddColor({0, 0, 10, 10}, glm::vec4(1)); });
    world.Step(1.0 / 60.0);
    world.Step(1.0 / 60.0);
    ASSERT_EQ(r.canvas().Quads().size(), 1u) << "last frame's quads are gone when a frame begins";
    EXPECT_FALSE(r.DrawsPixels());
    EXPECT_FALSE(r.SaveScreenshot(world, "/tmp/never-written.png"));
}

}  // namespace
}  // namespace platform::render
