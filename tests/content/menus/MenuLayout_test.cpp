// The main menu's panels at every window shape, landscape and portrait, in English and Russian:
// each inside the window and none over another, before and after the variant buttons slide out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/content/menus/MenuScene.h"

namespace {

using menus::testing::MenuScene;
using platform::SceneObject;
using platform::ui::Rect;

// Only two opposite corners are transformed, so the result is exact for moves and scales but not
// for a rotated object. Taking the minimum and the absolute difference keeps width and height
// positive when a parent's scale is negative.
Rect InWorld(const SceneObject& o, const Rect& r) {
    const glm::vec3 a = o.TransformPoint({r.x, r.y, 0.0f});
    const glm::vec3 b = o.TransformPoint({r.x + r.width, r.y + r.height, 0.0f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// What a panel covers on the screen: its rectangle, or for the title the text it shows.
Rect Covered(SceneObject& o) {
    Rect r = o.GetComponent<platform::ui::RectTransform>()->rect();
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        SceneObject* child = o.Child(i);
        auto* text = child->GetComponent<platform::ui::Text>();
        if (o.name() == "GameName" && text && child->activeSelf()) {
            const glm::vec2 size = text->PreferredSize();
            // Still in the object's local space, centred on its origin: a 400 x 100 text gives x
            // -200, y -50. InWorld then applies the scale of the object, not of the text child.
            r = {-size.x / 2, -size.y / 2, size.x, size.y};
        }
    }
    return InWorld(o, r);
}

TEST(MenuLayout, PanelsStayApartAndOnScreenAtEveryShape) {
    const std::pair<int, int> sizes[] = {
        {1280, 720}, {800, 600}, {2560, 1080}, {720, 1280}, {600, 800}};
    const char* panels[] = {"ProfilePanel", "CircleButtons", "GameName",       "WinsPanel", "Chest",
                            "LeaderPanel",  "RatingPanel",   "GameInfoString", "GamesMenu"};
    for (const Language language : {Language::English, Language::Russian}) {
        for (const auto& [w, h] : sizes) {
            const std::string where = std::string(LanguageName(language)) + " at " +
                                      std::to_string(w) + "x" + std::to_string(h);
            // A fresh scene for each language and size; both are set before Open so that the
            // menu's first frames already run with them.
            MenuScene s;
            s.language = language;
            s.world.screenWidth = w;
            s.world.screenHeight = h;
            s.Open();
            // The new-level window can open by itself at the start; without it the menu alone is
            // measured.
            if (SceneObject* level = s.Find("NewLevelWndUIE")) s.world.Destroy(level);
            s.Frames(3);
            // Both states share one scene, so the closed state has to come first: the tap is not
            // undone.
            for (const bool slidOut : {false, true}) {
                if (slidOut) {
                    s.Tap("PlayButton");
                    s.Seconds(0.6);
                    // The last entry follows the menu on show, so the two menus are never compared
                    // with each other.
                    panels[8] = "SingleGamesMenu";
                } else {
                    panels[8] = "GamesMenu";
                }
                std::vector<std::pair<std::string, Rect>> boxes;
                for (const char* name : panels) {
                    SceneObject* o = s.Find(name);
                    // Find sees active objects only, so a hidden panel fails here too, and ends
                    // the whole test.
                    ASSERT_NE(o, nullptr) << where << ": " << name;
                    const Rect r = Covered(*o);
                    // The right and top edges get half a pixel for rounding: at width 1280, 1280.4
                    // passes and 1280.6 fails.
                    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= w + 0.5f &&
                                r.y + r.height <= h + 0.5f)
                        << where << ": " << name << " leaves the window: " << r.x << ", " << r.y
                        << ", " << r.width << " x " << r.height;
                    // Comparing with the earlier panels only meets each pair once.
                    for (const auto& [other, box] : boxes) {
                        const Rect both = platform::ui::Intersect(r, box);
                        // Touching edges pass: an overlap of 200 x 0.8 is accepted, 200 x 1.2 is
                        // not.
                        EXPECT_FALSE(both.width > 1.0f && both.height > 1.0f)
                            << where << ": " << name << " lies over " << other << " by "
                            << both.width << " x " << both.height;
                    }
                    boxes.emplace_back(name, r);
                }
            }
            // The message is built only on failure, so front() is not called on an empty list.
            EXPECT_TRUE(s.scriptErrors.empty()) << where << ": " << s.scriptErrors.front();
        }
    }
}

}  // namespace
