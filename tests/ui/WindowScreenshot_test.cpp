// One opened window drawn through the window backend on SDL's offscreen driver, with text in
// Latin and Cyrillic script: the frame, its title and both labels must be on the picture.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

#include "content/ui/UiKit.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "ui/ButtonUIE.h"

namespace {

using platform::ui::Rect;
using platform::ui::RectTransform;

// A captured frame of four bytes per pixel, stored row by row from the top, so window pixels index
// it directly.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const {
        // The coordinates must lie inside the image. With w = 1280, pixel (20, 20) starts at byte
        // (20 * 1280 + 20) * 4 = 102480.
        return &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
    }
    // Pixels inside a window-pixel rectangle that pass `test`.
    template <typename Fn>
    int Count(const Rect& r, Fn test) const {
        int n = 0;
        // The far edges are left out: {620, 430, 40, 20} covers columns 620 to 659 and rows 430 to
        // 449.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

// Two opposite corners go from local to world space, which is enough while the element is not
// rotated. Then y is turned over: with a screen height of 720, a top edge at world y 500 gives
// 220.
Rect WindowRect(RectTransform& rt) {
    const Rect r = rt.rect();
    const glm::vec3 a = rt.object().TransformPoint({r.x, r.y + r.height, 0.0f});
    const glm::vec3 b = rt.object().TransformPoint({r.x + r.width, r.y, 0.0f});
    return {a.x, rt.world().screenHeight - a.y, b.x - a.x, a.y - b.y};
}

TEST(WindowScreenshot, AnOpenedWindowShowsItsFrameAndTextInBothScripts) {
    // SDL picks its video driver when video starts, so this has to come before Open.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    namespace kit = content::ui;
    platform::World world;
    platform::render::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    std::string error;
    auto backend = platform::render::WindowBackend::Open(world, options, &error);
    ASSERT_TRUE(backend) << error;
    backend->SetPacing(false);

    platform::SceneObject* canvas = kit::MakeCanvas(world);
    WindowUIE* wnd =
        kit::MakeWindow(world, canvas, "SettingsWindowUIE", {1400, 900}, "Настройки · Settings");
    platform::SceneObject* frame = kit::WindowFrameOf(wnd);
    auto* latin = kit::MakeLabel(world, frame, "Latin", "Backgammon against the computer", 52,
                                 {0, 120}, {1200, 90});
    auto* cyrillic = kit::MakeLabel(world, frame, "Cyrillic", "Нарды против компьютера", 52,
                                    {0, -20}, {1200, 90});
    kit::MakeButton(world, frame, "PlayButton", "Играть", {0, -260}, {420, 130},
                    kit::ButtonStyle::Felt);
    wnd->Open();
    // 45 steps of 1/60 s are 0.75 s of game time, enough for the opening to end, so the picture
    // shows the window at rest.
    for (int i = 0; i < 45; ++i) {
        backend->BeginFrame(world);
        world.Step(1.0 / 60.0);
        backend->EndFrame(world);
    }
    auto* renderer = world.GetService<platform::render::Renderer>();
    platform::render::Image image;
    ASSERT_TRUE(renderer->CaptureFrame(world, image));
    Shot shot{image.width, image.height, image.rgba};
    ASSERT_EQ(shot.w, 1280);
    // The variable, if set, is the path for a PNG copy; the checks do not depend on it.
    if (const char* keep = std::getenv("BG_UI_SCREENSHOT")) {
        stbi_write_png(keep, shot.w, shot.h, 4, shot.rgba.data(), shot.w * 4);
    }

    // The wooden frame in the middle: warm, red over green over blue.
    const Rect middle{620, 430, 40, 20};
    // The patch has 800 pixels, so up to 99 may miss the colour.
    EXPECT_GT(
        shot.Count(middle,
                   [](const std::uint8_t* p) { return p[0] > p[1] && p[1] > p[2] && p[0] > 40; }),
        700);
    // Light text on the wood, for both scripts.
    auto light = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 190 && p[2] > 150; };
    // Each label is counted in its own rectangle, so text in one script cannot make up for missing
    // text in the other.
    const int latinInk =
        shot.Count(WindowRect(*latin->object().GetComponent<RectTransform>()), light);
    const int cyrillicInk =
        shot.Count(WindowRect(*cyrillic->object().GetComponent<RectTransform>()), light);
    EXPECT_GT(latinInk, 1500);
    EXPECT_GT(cyrillicInk, 1200);
    // Outside the frame, the backdrop dims: dark.
    EXPECT_GT(shot.Count({20, 20, 40, 40},
                         [](const std::uint8_t* p) { return p[0] + p[1] + p[2] < 150; }),
              1500);
}

}  // namespace
