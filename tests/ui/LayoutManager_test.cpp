/*
 * Checks the parts that fit a screen to its window and show pictures on it. LayoutManager
 * activates one of several arrangements by the ratio of height to width, UIContainer scales its
 * child to fit, ImageAnimation steps sprites by counting frames, and SpritesCollection looks
 * sprites up by name or index. Each scene test sets up its own Kit and then advances it frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiTestKit.h"
#include "ui/LayoutHelpers.h"
#include "ui/LayoutManager.h"
#include "ui/SpritesCollection.h"

namespace {

using platform::SceneObject;
using platform::ui::RectTransform;
using ui_testing::Kit;

struct RatioCase {
    int w, h;
    const char* chosen;
};

TEST(LayoutManager, ChoosesTheArrangementByAspectRatio) {
    // The ratio is height over width: 1536/2048 is 0.75 for Tablet, 1080/1920 is 0.5625 for Wide
    // and 1080/2400 is 0.45 for UltraWide. On the limits the taller arrangement wins, so 0.55
    // gives Wide and 0.68 gives Tablet.
    const RatioCase cases[] = {
        {2048, 1536, "Tablet"},    {1920, 1080, "Wide"},
        {2400, 1080, "UltraWide"}, {2000, 1100, "Wide"},  // exactly 0.55
        {2000, 1360, "Tablet"},                           // exactly 0.68
    };
    for (const RatioCase& c : cases) {
        Kit kit;
        // The size is set before the manager exists, because the choice is checked without running
        // a frame.
        kit.ui.world.screenWidth = c.w;
        kit.ui.world.screenHeight = c.h;
        platform::log::Capture capture;
        SceneObject* screen = kit.Object("Screen");
        std::vector<KorviObject*> layouts;
        for (const char* name : {"Tablet", "Wide", "UltraWide"})
            layouts.push_back(kit.Object(name, screen)->AddComponent<KorviObject>());
        LayoutManager* manager = nullptr;
        // The layouts are assigned inside the Construct callback, so the manager has them when it
        // makes its first choice.
        kit.ui.world.Construct([&] {
            manager = screen->AddComponent<LayoutManager>();
            manager->tabletLayout = layouts[0];
            manager->wideLayout = layouts[1];
            manager->ultraWideLayout = layouts[2];
        });
        ASSERT_TRUE(manager->GetCurrentLayout());
        EXPECT_EQ(manager->GetCurrentLayout()->object().name(), c.chosen) << c.w << "x" << c.h;
        // Counting the active layouts shows that the others were switched off, not merely that the
        // right one was switched on.
        int active = 0;
        for (KorviObject* l : layouts)
            active += l->object().activeSelf() ? 1 : 0;
        EXPECT_EQ(active, 1);
        EXPECT_TRUE(capture.Contains(std::string("; LAYOUT: ") + c.chosen));
    }
}

TEST(LayoutManager, FollowsAResizedWindowWhenAsked) {
    Kit kit;
    SceneObject* screen = kit.Object("Screen");
    KorviObject* wide = kit.Object("Wide", screen)->AddComponent<KorviObject>();
    KorviObject* tablet = kit.Object("Tablet", screen)->AddComponent<KorviObject>();
    LayoutManager* manager = nullptr;
    kit.ui.world.Construct([&] {
        manager = screen->AddComponent<LayoutManager>();
        manager->wideLayout = wide;
        manager->tabletLayout = tablet;
        // Makes the manager look at the screen size again after its first choice. ultraWideLayout
        // stays unset, as neither size here calls for it.
        manager->trackScreenSize = true;
    });
    EXPECT_EQ(manager->GetCurrentLayout(), wide);
    // Halting the width alone raises the ratio, and one frame is enough for the switch from wide
    // to tablet.
    kit.ui.world.screenWidth = 960;
    kit.ui.Frame();
    EXPECT_EQ(manager->GetCurrentLayout(), tablet);
    EXPECT_FALSE(wide->object().activeSelf());
}

TEST(UIContainer, FitsItsFirstChildKeepingProportions) {
    Kit kit;
    SceneObject* box = kit.Object("Area");
    box->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    SceneObject* child = kit.Object("Piece", box);
    // Anchored to a corner and shifted by 30, so the checks can tell that the container moved it
    // to the centre.
    child->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {30, 30}, {400, 400});
    box->AddComponent<UIContainer>();
    // The smaller of 800/400 = 2 and 600/400 = 1.5 is used on both axes, so the child fits without
    // distortion. The z scale becomes 0.
    EXPECT_EQ(child->transform.localScale, glm::vec3(1.5f, 1.5f, 0.0f));
    EXPECT_EQ(child->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(child->GetComponent<RectTransform>()->pivot(), glm::vec2(0.5f));
}

TEST(ImageAnimation, CountsFramesPerSprite) {
    Kit kit;
    SceneObject* o = kit.Object("Chest");
    auto* image = o->AddComponent<platform::ui::Image>();
    auto* anim = o->AddComponent<ImageAnimation>();
    // Only the names of these sprites are read, so their pixel data can stay empty.
    for (int i = 0; i < 3; ++i)
        anim->sprites.push_back(std::make_shared<platform::ui::Sprite>(
            "f" + std::to_string(i), 1, 1, std::vector<std::uint8_t>{}));
    anim->loop = false;
    int completed = 0, completedOnFrame = 0;
    anim->onAnimationCompleted.Add([&] {
        // The pre-increment is never zero here, so the line both counts the completion and stores
        // its frame.
        completedOnFrame = ++completed ? static_cast<int>(kit.ui.world.time().frameCount) : 0;
    });
    kit.ui.Frame();  // first frame: nothing plays yet
    anim->Play();
    const auto start = kit.ui.world.time().frameCount;
    std::vector<std::pair<int, std::string>> shown;
    for (int f = 1; f <= 24; ++f) {
        kit.ui.Frame();
        const std::string name = image->sprite ? image->sprite->name() : "-";
        // Only changes are recorded, each with the frame counted from Play, so a sprite held for
        // several frames gives one entry.
        if (shown.empty() || shown.back().second != name) shown.emplace_back(f, name);
    }
    // Each sprite takes six frames, and the first appears only after such a wait: frames 6, 12 and
    // 18. Completion comes on frame 18 too, together with the last sprite.
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{
                         {1, "-"}, {6, "f0"}, {12, "f1"}, {18, "f2"}}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(completedOnFrame - static_cast<int>(start), 18);
    EXPECT_FALSE(anim->isPlaying);
    anim->Stop();
    // Stopping goes back to the first sprite instead of leaving the last one on show.
    EXPECT_EQ(image->sprite->name(), "f0");
}

TEST(SpritesCollection, ByNameAndByIndex) {
    SpritesCollection c;
    c.sprites = {std::make_shared<platform::ui::Sprite>("a", 1, 1, std::vector<std::uint8_t>{}),
                 std::make_shared<platform::ui::Sprite>("b", 1, 1, std::vector<std::uint8_t>{})};
    EXPECT_EQ(c.GetSprite("b"), c.sprites[1]);
    // Names are compared with case, and an unknown name gives null, as does an index past the end.
    EXPECT_EQ(c.GetSprite("B"), nullptr);
    EXPECT_EQ(c.GetSprite(1), c.sprites[1]);
    EXPECT_EQ(c.GetSprite(2), nullptr) << "an index equal to the length gives none";
    // The folder constants end in a slash, so a name can be appended directly.
    EXPECT_EQ(std::string(SpritesCatalog::Folders::avatars) + "avatar_01", "avatars/avatar_01");
    EXPECT_STREQ(SpritesCatalog::Folders::chips, "chips/");
}

}  // namespace
