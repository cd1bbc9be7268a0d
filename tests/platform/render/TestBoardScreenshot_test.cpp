// The test board drawn on SDL's offscreen driver and written as a PNG: the picture must show the
// board, not a blank or single-colour image.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/testboard/TestBoard.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

TEST(TestBoardScreenshot, ShowsAWoodenBoardWithTheDiceReadout) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto file = std::filesystem::temp_directory_path() /
                      ("testboard-" + std::to_string(::getpid()) + ".png");
    {
        platform::World world;
        world.RegisterScene(testboard::kSceneName, testboard::Build);
        world.LoadScene(testboard::kSceneName);
        platform::render::WindowOptions options;
        options.width = 480;
        options.height = 270;
        options.screenshot = file;
        std::string error;
        auto backend = platform::render::WindowBackend::Open(world, options, &error);
        ASSERT_TRUE(backend) << error;
        backend->SetPacing(false);
        platform::LoopOptions loop;
        loop.maxFrames = 3;
        platform::RunLoop(world, *backend, loop);
        EXPECT_TRUE(backend->ScreenshotOk());
    }
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG at " << file;
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 270);
    auto at = [&](int x, int y) { return px + (std::size_t(y) * w + x) * 3; };

    std::set<int> colours;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3)
            colours.insert(at(x, y)[0] << 16 | at(x, y)[1] << 8 | at(x, y)[2]);
    EXPECT_GT(colours.size(), 500u) << "a textured, lit scene, not a flat fill";

    // Around the middle of the picture lies the maple field: warm, red over green over blue.
    long r = 0, g = 0, b = 0;
    for (int y = h / 2 - 10; y < h / 2 + 10; ++y)
        for (int x = w / 2 + 30; x < w / 2 + 60; ++x) {
            r += at(x, y)[0];
            g += at(x, y)[1];
            b += at(x, y)[2];
        }
    EXPECT_GT(r, g);
    EXPECT_GT(g, b);
    EXPECT_GT(r / 600, 90) << "lit, not in the dark";

    // The canvas read-out of the dice sits in the top-left corner, drawn over the scene.
    const unsigned char* die = at(20, 20);
    EXPECT_GT(die[0] + die[1] + die[2], 600);
    stbi_image_free(px);
    std::filesystem::remove(file);
}

}  // namespace
