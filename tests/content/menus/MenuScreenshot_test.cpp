// The main menu, its settings window and the chest's award window as a player sees them, drawn
// through the window backend on SDL's offscreen driver in English and Russian: the title's ink in
// its place, the play button's felt, the past matches' name on one line, the settings frame's
// wood with its light labels, and the award's Take button on the frame's wood.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "profile/AwardWnd.h"
#include "tests/content/menus/MenuScene.h"
#include "tests/content/menus/ShotWindow.h"

namespace {

using menus::testing::MenuScene;
using menus::testing::ShotWindow;
using platform::ui::Rect;
using platform::ui::RectTransform;

// A captured picture with four bytes to a pixel and its rows one after another from the top,
// without padding.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    template <typename Fn>
    int Count(const Rect& r, Fn test) const {
        int n = 0;
        // The rect is cut to the picture, so one partly outside it can't read past the buffer. The
        // index is (y * w + x) * 4: in a picture 1280 wide, pixel x = 10, y = 2 starts at byte
        // 10280.
        for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.x + r.width)); ++x)
                n += test(&rgba[(static_cast<std::size_t>(y) * w + x) * 4]) ? 1 : 0;
        return n;
    }
};

// Turns an object's rect into picture coordinates, where y grows downward. `a` is the top left
// corner and `b` the bottom right: at a height of 720, a.y = 700 and b.y = 600 give y = 20 and
// height 100. The object must be active and must not be rotated.
Rect OnScreen(platform::World& world, const std::string& name) {
    auto& rt = *world.Find(name)->GetComponent<RectTransform>();
    const Rect r = rt.rect();
    const glm::vec3 a = rt.object().TransformPoint({r.x, r.y + r.height, 0.0f});
    const glm::vec3 b = rt.object().TransformPoint({r.x + r.width, r.y, 0.0f});
    return {a.x, world.screenHeight - a.y, b.x - a.x, a.y - b.y};
}

// The rows of `r` holding a pixel that passes `test`, from the first to the last.
template <typename Fn>
int InkHeight(const Shot& shot, const Rect& r, Fn test) {
    int first = -1, last = -1;
    for (int y = std::max(0, int(r.y)); y < std::min(shot.h, int(r.y + r.height)); ++y) {
        if (shot.Count({r.x, float(y), r.width, 1.0f}, test) == 0) continue;
        if (first < 0) first = y;
        last = y;
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST(MenuScreenshot, TheMenuAndItsSettingsInBothLanguagesLandscapeAndPortrait) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::pair<Language, const char*> languages[] = {{Language::English, "GameNameEn"},
                                                          {Language::Russian, "GameNameRu"}};
    const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}, {720, 1280}, {600, 800}};
    for (const auto& [width, height] : sizes)
        for (const auto& [language, title] : languages) {
            MenuScene s(0, false);
            s.language = language;
            ShotWindow window(s, width, height, "BG_MENU_SCREENSHOTS");
            ASSERT_TRUE(window.IsOpen()) << window.Error();
            auto frames = [&](int n) { window.Frames(n); };
            auto capture = [&](const char* what) {
                platform::render::Image image = window.Capture(what);
                EXPECT_FALSE(image.rgba.empty()) << "the frame could not be read back";
                return Shot{image.width, image.height, std::move(image.rgba)};
            };
            s.world.LoadScene("MainMenu");
            frames(20);
            // A first visit raises the level and opens its window; it goes for this picture.
            if (platform::SceneObject* level = s.world.Find("NewLevelWndUIE"))
                s.world.Destroy(level);
            frames(5);
            const Shot menu = capture("menu");
            ASSERT_EQ(menu.w, width);
            // The title's ink and the play button's felt, in proportion to the window's area.
            const float area = static_cast<float>(width * height) / (1280.0f * 720.0f);
            auto brass = [](const std::uint8_t* p) {
                return p[0] > 170 && p[1] > 140 && p[2] < 140;
            };
            EXPECT_GT(menu.Count(OnScreen(s.world, title), brass), int(3000 * area * 0.5f))
                << title << " at " << width << "x" << height;
            auto felt = [](const std::uint8_t* p) { return p[1] > p[0] + 30 && p[1] > p[2]; };
            EXPECT_GT(menu.Count(OnScreen(s.world, "PlayButton"), felt), int(20000 * area * 0.5f))
                << width << "x" << height;

            // The past matches' name on one line: its light ink no taller than half the button.
            const auto cream = [](const std::uint8_t* p) {
                return p[0] > 200 && p[1] > 180 && p[2] > 140;
            };
            const Rect history = OnScreen(s.world, "HistoryButton");
            const int ink = InkHeight(menu, history, cream);
            EXPECT_GT(ink, 0) << width << "x" << height;
            EXPECT_LT(ink, history.height * 0.5f)
                << "the past matches' name takes more than a line at " << width << "x" << height;

            s.Tap("SettingsButton");
            frames(40);
            const Shot settings = capture("settings");
            const Rect frame = OnScreen(s.world, "WindowFrame");
            auto wood = [](const std::uint8_t* p) {
                return p[0] > p[1] && p[1] > p[2] && p[0] > 50;
            };
            EXPECT_GT(settings.Count(frame, wood), int(frame.width * frame.height * 0.5f));
            auto light = [](const std::uint8_t* p) {
                return p[0] > 200 && p[1] > 180 && p[2] > 140;
            };
            EXPECT_GT(settings.Count(OnScreen(s.world, "SoundSetting"), light),
                      int(100 * area * 0.3f))
                << "the row's label at " << width << "x" << height;
            s.world.Destroy(s.Find("SettingsWindowUIE"));
            frames(2);

            // The award, once revealed: its Take button's felt and light name drawn inside the
            // frame, with wood between it and the frame's bottom rim.
            s.settings->chestAwardsProps = {1.0f};
            s.world.Instantiate("AwardWindowUIE", s.Find("View"))->GetComponent<AwardWnd>()->Open();
            // Through the reveal without drawing it, then a few frames drawn.
            for (int i = 0; i < 150; ++i)
                s.world.Step(1.0 / 60.0);
            frames(3);
            const Shot award = capture("award");
            const Rect awardFrame = OnScreen(s.world, "WindowFrame");
            const Rect take = OnScreen(s.world, "GetButton");
            const float unit = awardFrame.width / 1500.0f;
            EXPECT_TRUE(take.x > awardFrame.x &&
                        take.x + take.width < awardFrame.x + awardFrame.width &&
                        take.y > awardFrame.y &&
                        take.y + take.height < awardFrame.y + awardFrame.height - 34.0f * unit)
                << "Take at " << take.y + take.height << " against the frame's foot "
                << awardFrame.y + awardFrame.height << " at " << width << "x" << height;
            EXPECT_GT(award.Count(take, felt), int(take.width * take.height * 0.4f))
                << width << "x" << height;
            EXPECT_GT(award.Count(take, cream), 20) << "Take's name at " << width << "x" << height;
            const Rect below{take.x, take.y + take.height + 4.0f * unit, take.width,
                             awardFrame.y + awardFrame.height - 20.0f * unit -
                                 (take.y + take.height + 4.0f * unit)};
            EXPECT_GT(award.Count(below, wood), int(below.width * below.height * 0.6f))
                << "the wood under Take at " << width << "x" << height;
        }
}

}  // namespace
