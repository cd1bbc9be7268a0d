/*
 * Builds small UI trees, runs a frame and inspects the quads the renderer's canvas received: their
 * number, order, colour, rectangle, texture part and scissor. Most tests change a component
 * between two frames and check that the next list follows. Layout units are centred with y up,
 * while quads are in window pixels from the top left, so many expected numbers come from
 * converting between the two.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

// Runs a whole frame before returning, so changes made since the last call are in the list. The
// reference points into the renderer's canvas; finish reading it before drawing another frame.
const std::vector<render::CanvasQuad>& Quads(UiWorld& ui) {
    ui.Frame();
    return ui.world.GetService<render::Renderer>()->canvas().Quads();
}

TEST(Draw, GroupAlphaMultipliesDownAndHidesWhatIsTransparent) {
    UiWorld ui;
    RectTransform* outer = ui.Panel("Outer", nullptr, {0, 0}, {400, 400});
    outer->object().AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = ui.Panel("Inner", &outer->object(), {0, 0}, {200, 200});
    inner->object().AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->object().GetComponent<Image>()->color = {1, 0, 0, 0.8f};
    const auto& quads = Quads(ui);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    // The image's own alpha times both groups: 0.8 * 0.5 * 0.5 = 0.2. The red channel below stays
    // untouched.
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.2f);
    EXPECT_EQ(quads[1].color.r, 1.0f);
    // In window pixels, top-left origin: 200 units are 100 pixels around the centre.
    EXPECT_FLOAT_EQ(quads[1].rect.x, 590.0f);
    // The window's centre is (640, 360) and half the size is 50 pixels: 640 - 50 = 590 and 360 -
    // 50 = 310.
    EXPECT_FLOAT_EQ(quads[1].rect.y, 310.0f);
    EXPECT_FLOAT_EQ(quads[1].rect.w, 100.0f);
    outer->object().GetComponent<CanvasGroup>()->alpha = 0.0f;
    // The inner group still says 0.5, but a zero above it makes the product zero, and such quads
    // are left out altogether.
    EXPECT_TRUE(Quads(ui).empty());
}

// Which canvases are drawn, and in which order, follows every change of the tree and of the
// canvases themselves.
TEST(Draw, CanvasesAreDrawnAsTheTreeIsNow) {
    struct Case {
        const char* change;
        std::function<void(UiWorld&, Canvas& second)> apply;
        std::vector<float> reds;  // of the quads drawn, in order
    };
    // The red value tells whose quad it is: 0.25 the first canvas, 0.75 the second, 0.5 the third.
    const Case cases[] = {
        {"none", [](UiWorld&, Canvas&) {}, {0.25f, 0.75f}},
        {"sorted first", [](UiWorld&, Canvas& s) { s.sortingOrder = -1; }, {0.75f, 0.25f}},
        {"disabled", [](UiWorld&, Canvas& s) { s.SetEnabled(false); }, {0.25f}},
        {"switched off", [](UiWorld&, Canvas& s) { s.object().SetActive(false); }, {0.25f}},
        {"destroyed this frame",
         [](UiWorld& ui, Canvas& s) { ui.world.Destroy(&s.object()); },
         {0.25f}},
        {"put inside the first",
         [](UiWorld& ui, Canvas& s) { s.object().SetParent(ui.canvasObject, false); },
         {0.25f, 0.75f}},
        {"a third one added",
         [](UiWorld& ui, Canvas&) {
             // Its sortingOrder stays at the default, like the second canvas's, and it is expected
             // after both.
             SceneObject* third = ui.world.CreateObject("Third");
             third->AddComponent<RectTransform>();
             third->AddComponent<Canvas>();
             SceneObject* o = ui.world.CreateObject("Image", third);
             o->AddComponent<RectTransform>();
             o->AddComponent<Image>()->color = {0.5f, 1, 1, 1};
         },
         {0.25f, 0.75f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new world for each case, so that one change cannot leak into the next.
        UiWorld ui;
        ui.Panel("First", nullptr, {0, 0}, {100, 100})->object().GetComponent<Image>()->color = {
            0.25f, 1, 1, 1};
        SceneObject* other = ui.world.CreateObject("Second");
        other->AddComponent<RectTransform>();
        auto* second = other->AddComponent<Canvas>();
        SceneObject* image = ui.world.CreateObject("Image", other);
        image->AddComponent<RectTransform>();
        image->AddComponent<Image>()->color = {0.75f, 1, 1, 1};
        // Draws once before the change, so that anything remembered from the old tree would show
        // up as a wrong list afterwards.
        Quads(ui);
        c.apply(ui, *second);
        std::vector<float> reds;
        for (const auto& q : Quads(ui))
            reds.push_back(q.color.r);
        EXPECT_EQ(reds, c.reds);
    }
}

TEST(Draw, SlicedImagesKeepTheirBorders) {
    // At this window size one layout unit is one pixel, so border sizes can be compared directly.
    UiWorld ui(2560, 1440);
    // Four bytes per pixel, all 255: an opaque white image.
    auto sprite =
        std::make_shared<Sprite>("Frame", 100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255));
    sprite->border = {10, 20, 30, 40};  // left, bottom, right, top
    RectTransform* rt = ui.Panel("Frame", nullptr, {0, 0}, {500, 300});
    auto* image = rt->object().GetComponent<Image>();
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    const auto& quads = Quads(ui);
    // Two cuts each way make a 3 by 3 grid.
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left corner first (y up in layout, so it is the lowest on screen), top-right last.
    const render::CanvasQuad& first = quads.front();
    const render::CanvasQuad& last = quads.back();
    EXPECT_FLOAT_EQ(first.rect.w, 10.0f);
    EXPECT_FLOAT_EQ(first.rect.h, 20.0f);
    // The frame is 500 by 300 around (1280, 720), so its left edge is at 1030 and its bottom edge
    // at 870.
    EXPECT_FLOAT_EQ(first.rect.x, 1280.0f - 250.0f);
    EXPECT_FLOAT_EQ(first.rect.y + first.rect.h, 720.0f + 150.0f);
    EXPECT_FLOAT_EQ(first.uv.x, 0.0f);
    // Texture v counts from the top: the bottom 20 of 100 rows start at 0.8 and are 0.2 high.
    EXPECT_FLOAT_EQ(first.uv.y, 0.8f);
    EXPECT_FLOAT_EQ(first.uv.h, 0.2f);
    EXPECT_FLOAT_EQ(last.rect.w, 30.0f);
    EXPECT_FLOAT_EQ(last.rect.h, 40.0f);
    // The right border is 30 of 100 columns, so it starts at 0.7; the top border starts at v 0.
    EXPECT_FLOAT_EQ(last.uv.x, 0.7f);
    EXPECT_FLOAT_EQ(last.uv.y, 0.0f);
    // Index 4 is the centre cell. The 40 taken off is left plus right, 10 + 30, not the top
    // border.
    EXPECT_FLOAT_EQ(quads[4].rect.w, 500.0f - 40.0f) << "the middle stretches";
    EXPECT_NE(first.texture, render::kNoTexture);
}

TEST(Draw, MasksClipAndCullTheirChildren) {
    UiWorld ui;
    RectTransform* view = ui.Panel("View", nullptr, {0, 0}, {400, 200});
    // Hides only the view's own image; its rectangle goes on clipping the children.
    view->object().AddComponent<Mask>()->showMaskGraphic = false;
    ui.Panel("Inside", &view->object(), {0, 0}, {100, 100});
    // Spans 70 to 170 vertically while the view ends at 100, so 30 units overlap and the quad is
    // kept. The next panel, from 350 to 450, misses the view entirely.
    ui.Panel("Straddling", &view->object(), {0, 120}, {100, 100});
    ui.Panel("Outside", &view->object(), {0, 400}, {100, 100});
    const auto& quads = Quads(ui);
    ASSERT_EQ(quads.size(), 2u) << "the mask's own graphic hidden, the row outside culled";
    for (const auto& q : quads) {
        ASSERT_TRUE(q.scissor);
        // 400 by 200 units are 200 by 100 pixels around (640, 360), so the scissor starts at 640 -
        // 100 = 540 and 360 - 50 = 310.
        EXPECT_EQ(q.scissor->x, 540);
        EXPECT_EQ(q.scissor->y, 310);
        EXPECT_EQ(q.scissor->w, 200);
        EXPECT_EQ(q.scissor->h, 100);
    }
}

TEST(Draw, AButtonThatCannotBeTappedLooksDimmed) {
    UiWorld ui;
    RectTransform* rt = ui.Panel("Button", nullptr, {0, 0}, {200, 100});
    auto* button = rt->object().AddComponent<Button>();
    RectTransform* label = ui.Panel("Label", &rt->object(), {0, 0}, {100, 50});
    (void)label;
    // Index 1 is the label, drawn after its parent button; it starts out plain white, so the tint
    // below is a real change.
    EXPECT_EQ(Quads(ui)[1].color, glm::vec4(1.0f));
    button->interactable = false;
    const auto& quads = Quads(ui);
    EXPECT_EQ(quads[0].color, button->disabledTint);
    EXPECT_EQ(quads[1].color, button->disabledTint) << "its label too";
}

// The drawing learns what the canvas groups allow on its way down the tree; it has to come to
// what a button itself says when asked.
TEST(Draw, EveryGroupUpTheTreeDecidesWhetherAButtonLooksClickable) {
    // The values index the array of objects built in the loop, so both must keep the same order.
    enum Where { kNone, kButton, kPanel, kCanvas, kAboveCanvas };
    struct Case {
        const char* name;
        Where where;
        bool enabled;
        bool destroyed;
        bool clickable;
    };
    // A disabled group no longer blocks the button, but one destroyed just before the frame still
    // counts in that frame.
    const Case cases[] = {
        {"no group", kNone, true, false, true},
        {"on the button", kButton, true, false, false},
        {"on its panel", kPanel, true, false, false},
        {"on the canvas", kCanvas, true, false, false},
        {"above the canvas", kAboveCanvas, true, false, false},
        {"switched off", kPanel, false, false, true},
        {"destroyed this frame", kPanel, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        SceneObject* holder = ui.world.CreateObject("Holder");
        // Puts an object above the canvas, to show that the search for groups does not stop at the
        // canvas itself.
        ui.canvasObject->SetParent(holder);
        RectTransform* panel = ui.Panel("Panel", nullptr, {0, 0}, {400, 300});
        RectTransform* rt = ui.Panel("Button", &panel->object(), {0, 0}, {200, 100});
        auto* button = rt->object().AddComponent<Button>();
        SceneObject* at[] = {nullptr, &rt->object(), &panel->object(), ui.canvasObject, holder};
        if (SceneObject* o = at[c.where]) {
            auto* group = o->AddComponent<CanvasGroup>();
            group->interactable = false;
            group->SetEnabled(c.enabled);
            if (c.destroyed) ui.world.Destroy(group);
        }
        const auto& quads = Quads(ui);
        ASSERT_EQ(quads.size(), 2u);
        // Compares two truths, so a dimmed clickable button fails just as an undimmed blocked one
        // does. Index 0 is the panel.
        EXPECT_EQ(quads[1].color == button->disabledTint, !c.clickable);
        // The frame has already run, so a destroyed group may be gone by now and the button's
        // answer need not match what was drawn.
        if (!c.destroyed) {
            EXPECT_EQ(button->IsInteractable(), c.clickable);
        }
    }
}

}  // namespace
}  // namespace platform::ui
