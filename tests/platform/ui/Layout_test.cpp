/*
 * Checks how the interface places and sizes its boxes: children in a horizontal row, a box that
 * fits itself to its contents, and the canvas scale for a window size. The layout tests build a
 * small tree, run a layout pass and compare the resulting positions or sizes with sums worked out
 * by hand. State carries over between passes, so some tests change the tree and lay it out again.
 * The scale test needs no tree and questions a bare canvas directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

TEST(HorizontalLayoutGroup, RowsChildrenWithPaddingSpacingAndAlignment) {
    UiWorld ui;
    RectTransform* row = ui.Box("Row", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 200});
    auto* group = row->object().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, as the preferred size at the end of the test shows.
    group->padding = {10, 20, 30, 40};
    group->spacing = 5;
    group->childAlignment = ChildAlignment::MiddleCenter;
    RectTransform* a = ui.Box("A", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    RectTransform* b = ui.Box("B", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 130});
    // An inactive child takes neither width nor spacing; counted in, it would stretch the run from
    // 305 to 1309, past the inner width.
    RectTransform* hidden =
        ui.Box("Hidden", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {999, 9});
    hidden->object().SetActive(false);
    ui.ui->Layout();
    // Inner width 970 holds 305: the run starts (970 - 305) / 2 after the left padding.
    const float start = -500 + 10 + (970 - 305) / 2.0f;
    // Local y grows upwards from the row's centre: 100 - 30 - 65 = 5, above zero because the top
    // padding is smaller than the bottom one.
    const float innerMiddle = 100 - 30 - (200 - 70) / 2.0f;
    EXPECT_NEAR(a->object().transform.localPosition.x, start + 50, 0.01f);
    EXPECT_NEAR(b->object().transform.localPosition.x, start + 105 + 100, 0.01f);
    EXPECT_NEAR(a->object().transform.localPosition.y, innerMiddle, 0.01f);
    EXPECT_NEAR(b->object().transform.localPosition.y, innerMiddle, 0.01f);
    EXPECT_EQ(group->PreferredSize(), glm::vec2(10 + 305 + 20, 30 + 130 + 40));
}

// The layout keeps the list of groups to arrange until the tree changes; each change shows in
// the next layout.
TEST(HorizontalLayoutGroup, EveryLayoutArrangesTheGroupsOfTheTreeAsItIsNow) {
    // The panel's initializer uses the world, so `ui` must stay declared before it.
    struct Tree {
        UiWorld ui;
        SceneObject* panel =
            &ui.Box("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 400})->object();
        World& world() { return ui.world; }
        RectTransform* row = nullptr;
        RectTransform* child = nullptr;
        HorizontalLayoutGroup* group = nullptr;
        // A row 1000 wide whose group puts its one child of 100 at its left end.
        void AddRow(SceneObject* parent, bool withGroup) {
            row = ui.Box("Row", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 200});
            if (withGroup) group = row->object().AddComponent<HorizontalLayoutGroup>();
            child = ui.Box("Child", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
        }
        // Whether the next layout arranged the row.
        bool Arranged() {
            // Moves the child off its place first, so a position left over from an earlier layout
            // cannot pass for a new one.
            child->object().transform.localPosition.x = 777.0f;
            ui.ui->Layout();
            // The row's left edge is at -500, and half the child's width puts its centre at -450.
            return child->object().transform.localPosition.x == -450.0f;
        }
    };
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        bool arranged;
    };
    const Case cases[] = {
        {"none", [](Tree&) {}, true},
        {"group added to the row",
         [](Tree& t) {
             // The frame in between runs with no group on the row, so the new group has to be
             // noticed by itself.
             t.world().Destroy(t.group);
             t.ui.Frame();
             t.group = t.row->object().AddComponent<HorizontalLayoutGroup>();
         },
         true},
        {"new row with a group", [](Tree& t) { t.AddRow(t.panel, true); }, true},
        {"row switched off", [](Tree& t) { t.row->object().SetActive(false); }, false},
        {"panel switched off and on",
         [](Tree& t) {
             // The layout while the panel is off makes the row drop out, so switching the panel on
             // must bring it back.
             t.panel->SetActive(false);
             t.ui.ui->Layout();
             t.panel->SetActive(true);
         },
         true},
        {"group disabled", [](Tree& t) { t.group->SetEnabled(false); }, false},
        {"group destroyed this frame", [](Tree& t) { t.world().Destroy(t.group); }, false},
        {"row added under a panel on its way out",
         [](Tree& t) {
             // AddRow repoints `row` and `child`, so the check that follows looks at the new row,
             // not the first one.
             t.world().Destroy(t.panel);
             t.AddRow(t.panel, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Tree t;
        t.AddRow(t.panel, true);
        // Without this check, the cases that expect no arranging would also pass if layout never
        // worked at all.
        if (!t.Arranged()) {
            ADD_FAILURE() << "not arranged to begin with";
            continue;
        }
        c.apply(t);
        EXPECT_EQ(t.Arranged(), c.arranged);
    }
}

TEST(ContentSizeFitter, SizesToTheGroupOrTheText) {
    UiWorld ui;
    RectTransform* row = ui.Box("Row", nullptr, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {10, 10});
    auto* group = row->object().AddComponent<HorizontalLayoutGroup>();
    group->spacing = 8;
    // The group sets its children's sizes, so the label grows from its 10 × 10 box to the text's
    // preferred size.
    group->childControlWidth = group->childControlHeight = true;
    auto* fitter = row->object().AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform* icon =
        ui.Box("Icon", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
    RectTransform* label =
        ui.Box("Count", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* text = label->object().AddComponent<Text>();
    text->text = "12 / 30";
    text->wordWrapping = false;
    ui.ui->Layout();
    const glm::vec2 textSize = text->PreferredSize();
    EXPECT_NEAR(label->size().x, textSize.x, 0.01f);
    EXPECT_NEAR(row->size().x, 64 + 8 + textSize.x, 0.01f);
    EXPECT_NEAR(row->size().y, std::max(64.0f, textSize.y), 0.01f);
    // A longer text grows the row on the next layout.
    text->text = "120 / 300";
    ui.ui->Layout();
    // `textSize` still holds the measure of the shorter text, so this compares with the old width.
    EXPECT_GT(row->size().x, 64 + 8 + textSize.x);
    (void)icon;
}

}  // namespace
}  // namespace platform::ui

TEST(Canvas, ScalesByItsLandscapeRuleOrFitsAPortraitScreenAroundItsPortraitShape) {
    platform::ui::Canvas canvas;
    canvas.portraitResolution = {1440.0f, 2200.0f};
    struct Case {
        int w, h;
        float scale;
    };
    // Landscape matches the height of 2560 × 1440; portrait keeps at least 1440 × 2200 units.
    const Case cases[] = {{1280, 720, 0.5f},
                          {800, 600, 600.0f / 1440.0f},
                          {720, 1280, 0.5f},
                          {600, 800, 800.0f / 2200.0f},
                          {1100, 1100, 1100.0f / 1440.0f}};
    // In portrait the smaller ratio wins: 600 × 800 gives min(600 / 1440, 800 / 2200), about
    // 0.364. The square window counts as landscape; the portrait rule would give it 0.5 instead of
    // about 0.764.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(canvas.ScaleFactorFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
    canvas.portraitResolution = {0.0f, 0.0f};
    EXPECT_FLOAT_EQ(canvas.ScaleFactorFor(720, 1280), 1280.0f / 1440.0f) << "unset: by height";
}
