#include <gtest/gtest.h>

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
    group->padding = {10, 20, 30, 40};
    group->spacing = 5;
    group->childAlignment = ChildAlignment::MiddleCenter;
    RectTransform* a = ui.Box("A", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    RectTransform* b = ui.Box("B", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 130});
    RectTransform* hidden =
        ui.Box("Hidden", &row->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {999, 9});
    hidden->object().SetActive(false);
    ui.ui->Layout();
    // Inner width 970 holds 305: the run starts (970 - 305) / 2 after the left padding.
    const float start = -500 + 10 + (970 - 305) / 2.0f;
    const float innerMiddle = 100 - 30 - (200 - 70) / 2.0f;
    EXPECT_NEAR(a->object().transform.localPosition.x, start + 50, 0.01f);
    EXPECT_NEAR(b->object().transform.localPosition.x, start + 105 + 100, 0.01f);
    EXPECT_NEAR(a->object().transform.localPosition.y, innerMiddle, 0.01f);
    EXPECT_NEAR(b->object().transform.localPosition.y, innerMiddle, 0.01f);
    EXPECT_EQ(group->PreferredSize(), glm::vec2(10 + 305 + 20, 30 + 130 + 40));
}

TEST(ContentSizeFitter, SizesToTheGroupOrTheText) {
    UiWorld ui;
    RectTransform* row = ui.Box("Row", nullptr, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {10, 10});
    auto* group = row->object().AddComponent<HorizontalLayoutGroup>();
    group->spacing = 8;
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
    EXPECT_GT(row->size().x, 64 + 8 + textSize.x);
    (void)icon;
}

}  // namespace
}  // namespace platform::ui
