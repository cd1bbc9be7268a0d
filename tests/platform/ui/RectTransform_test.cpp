/*
 * Checks how anchors, pivot, position and size turn into a rectangle, both in canvas units and in
 * window pixels. Sizes and anchored positions are in units with y upwards, while WindowRect gives
 * pixels from the top left with y downwards. The canvas is 1440 units high in these worlds, so a
 * window 720 pixels high shows two units as one pixel. Window rectangles are read after a frame;
 * several tests read sizes and anchored positions right after a change, with no frame between.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;
using testing::WindowRect;

struct PlaceCase {
    const char* name;
    int screenW, screenH;
    // The anchor is a fraction of the parent and the pivot a fraction of the rectangle itself,
    // both from the bottom left; pos leads from the anchor point to the pivot, in units like size.
    glm::vec2 anchor, pivot, pos, size;
    Rect window;  // top-left x, y, w, h in window pixels
};

class RectPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RectPlacement, LandsOnTheScaledScreen) {
    const PlaceCase& c = GetParam();
    UiWorld ui(c.screenW, c.screenH);
    RectTransform* rt = ui.Box("Box", nullptr, c.anchor, c.pivot, c.pos, c.size);
    ui.Frame();
    const Rect r = WindowRect(*rt);
    EXPECT_NEAR(r.x, c.window.x, 0.01f);
    EXPECT_NEAR(r.y, c.window.y, 0.01f);
    EXPECT_NEAR(r.width, c.window.width, 0.01f);
    EXPECT_NEAR(r.height, c.window.height, 0.01f);
    // The position reads back in units exactly as given, whatever the window size.
    EXPECT_EQ(rt->anchoredPosition(), c.pos);
}

// TopRightUltraWide traced: 1080 pixels for 1440 units is a scale of 0.75. The right edge is at
// 2400 - 20 × 0.75 = 2385 and the width is 75, so x is 2310; the top is 10 × 0.75 = 7.5 down.
// Centre1440 has a scale of 1: its centre is at (1280 + 100, 720 - 50), and taking off half the
// size gives (1280, 620).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    ::testing::Values(
        PlaceCase{"Centre720",
                  1280,
                  720,
                  {0.5f, 0.5f},
                  {0.5f, 0.5f},
                  {0, 0},
                  {200, 100},
                  {590, 335, 100, 50}},
        PlaceCase{"Centre1440",
                  2560,
                  1440,
                  {0.5f, 0.5f},
                  {0.5f, 0.5f},
                  {100, 50},
                  {200, 100},
                  {1280, 620, 200, 100}},
        PlaceCase{
            "TopRight720", 1280, 720, {1, 1}, {1, 1}, {-20, -10}, {100, 100}, {1220, 5, 50, 50}},
        PlaceCase{
            "BottomLeft720", 1280, 720, {0, 0}, {0, 0}, {40, 20}, {100, 60}, {20, 680, 50, 30}},
        // A wider screen than the reference keeps the height in units and widens the canvas.
        PlaceCase{"TopRightUltraWide",
                  2400,
                  1080,
                  {1, 1},
                  {1, 1},
                  {-20, -10},
                  {100, 100},
                  {2310, 7.5f, 75, 75}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransform, StretchedChildrenFollowTheirParent) {
    UiWorld ui(1280, 720);
    RectTransform* panel =
        ui.Box("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 600});
    SceneObject* fill = ui.world.CreateObject("Fill", &panel->object());
    auto* rt = fill->AddComponent<RectTransform>();
    // The margins go left, bottom, right, top. The width loses 10 + 30 and the height 20 + 40, and
    // the window position below shows 10 units at the left and 40 at the top.
    rt->Stretch(10, 20, 30, 40);
    RectTransform* corner = ui.Box("Corner", &panel->object(), {0, 0}, {0, 0}, {5, 5}, {50, 50});
    ui.Frame();
    EXPECT_EQ(rt->size(), glm::vec2(960, 540));
    Rect r = WindowRect(*rt);
    EXPECT_NEAR(r.x, 640 - 250 + 5, 0.01f);
    EXPECT_NEAR(r.y, 360 - 150 + 20, 0.01f);

    // Growing the parent keeps the margins and the corner's offset from its anchor.
    panel->SetSize({1200, 800});
    ui.Frame();
    EXPECT_EQ(rt->size(), glm::vec2(1160, 740));
    r = WindowRect(*corner);
    EXPECT_NEAR(r.x, 640 - 300 + 2.5f, 0.01f);
    // The corner is anchored at the bottom left, so its lower edge is compared. Window y grows
    // downwards, so that edge is y + height, 2.5 pixels above the panel's bottom at 560.
    EXPECT_NEAR(r.y + r.height, 360 + 200 - 2.5f, 0.01f);
    EXPECT_EQ(corner->anchoredPosition(), glm::vec2(5, 5));
}

// A rectangle keeps its parent's rectangle component between changes of the tree; after each
// one it measures against the parent it has now.
TEST(RectTransform, StretchedSizeFollowsWhicheverParentItHasNow) {
    struct Case {
        const char* change;
        std::function<void(UiWorld&, RectTransform& child, SceneObject& other)> apply;
        glm::vec2 size;  // of the child stretched with 10 units of margin all round
    };
    const Case cases[] = {
        {"none", [](UiWorld&, RectTransform&, SceneObject&) {}, {380, 180}},
        {"moved to a wider parent",
         [](UiWorld&, RectTransform& c, SceneObject& o) { c.object().SetParent(&o, false); },
         {780, 180}},
        {"moved under a plain object",
         [](UiWorld& ui, RectTransform& c, SceneObject&) {
             // Without a rectangle on the parent the child measures against a size of zero, so
             // only the margins remain: 0 - 10 - 10 = -20. A negative size is expected here, not
             // clamped.
             c.object().SetParent(ui.world.CreateObject("Plain"), false);
         },
         {-20, -20}},
        {"parent's rectangle destroyed",
         [](UiWorld& ui, RectTransform& c, SceneObject&) {
             ui.world.Destroy(c.object().parent()->GetComponent<RectTransform>());
             // The destroyed component is given a frame to go before the child's size is read.
             ui.Frame();
         },
         {-20, -20}},
        {"parent resized",
         [](UiWorld&, RectTransform& c, SceneObject&) {
             // The parent's anchors coincide, so its size delta is its whole size and the child
             // becomes 100 - 20 = 80 each way.
             c.object().parent()->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
         },
         {80, 80}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        UiWorld ui;
        RectTransform* parent =
            ui.Box("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        RectTransform* other =
            ui.Box("Other", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 200});
        RectTransform* child =
            ui.Box("Child", &parent->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
        child->Stretch(10, 10, 10, 10);
        // Reading the size before the change matters: the child has then already measured against
        // its first parent, and the change must undo that.
        EXPECT_EQ(child->size(), glm::vec2(380, 180));
        k.apply(ui, *child, other->object());
        EXPECT_EQ(child->size(), k.size);
    }
}

TEST(RectTransform, AResizedWindowRelaysTheCanvas) {
    UiWorld ui(1280, 720);
    RectTransform* rt = ui.Box("Badge", nullptr, {1, 1}, {1, 1}, {-20, -10}, {100, 100});
    ui.Frame();
    ui.world.screenWidth = 1600;
    // Only the width changed, so the scale stays at one half. The badge keeps its size of 50
    // pixels and its 10 pixel distance from the right edge, which is now at 1600.
    ui.Frame();
    const Rect r = WindowRect(*rt);
    EXPECT_NEAR(r.x, 1600 - 10 - 50, 0.01f);
    EXPECT_NEAR(r.y, 5, 0.01f);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-20, -10));
}

TEST(RectTransform, MovingTheTransformMovesTheAnchoredPosition) {
    UiWorld ui;
    RectTransform* rt = ui.Box("Frame", nullptr, {0.5f, 1}, {0.5f, 1}, {0, -100}, {100, 100});
    // The anchor point of the top centre is 720 units above the canvas centre.
    EXPECT_EQ(rt->object().transform.localPosition.y, 620.0f);
    // The pivot moves from 620 to 670, and 670 - 720 gives the anchored -50. No frame runs in
    // between: the anchored position follows the transform at once.
    rt->object().transform.localPosition.y += 50.0f;
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0, -50));
    // New anchors and pivot keep the anchored position, moving the rectangle instead.
    rt->SetAnchors({0.5f, 0.5f});
    // With the anchor at the canvas centre the same anchored -50 is now measured from 0, so the
    // local y drops from 670 to -50.
    rt->SetPivot({0.5f, 0.5f});
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0, -50));
    EXPECT_EQ(rt->size(), glm::vec2(100, 100));
    EXPECT_EQ(rt->object().transform.localPosition.y, -50.0f);
}

TEST(RectTransform, ReparentingKeepsTheLocalLayout) {
    UiWorld ui;
    RectTransform* a = ui.Box("A", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 400});
    RectTransform* b = ui.Box("B", nullptr, {1, 1}, {1, 1}, {0, 0}, {800, 200});
    RectTransform* item = ui.Box("Item", &a->object(), {0, 1}, {0, 1}, {10, -10}, {50, 50});
    // The false keeps the values relative to the parent instead of the place on the screen. Both
    // parents differ in size, anchors and pivot, so a kept screen position would not pass.
    item->object().SetParent(&b->object(), false);
    EXPECT_EQ(item->anchoredPosition(), glm::vec2(10, -10));
    ui.Frame();
    const Rect rb = WindowRect(*b), ri = WindowRect(*item);
    // Ten units are five pixels, right of and below B's top left corner, where the item's anchor
    // now lies.
    EXPECT_NEAR(ri.x - rb.x, 5, 0.01f);
    EXPECT_NEAR(ri.y - rb.y, 5, 0.01f);
}

}  // namespace
}  // namespace platform::ui
