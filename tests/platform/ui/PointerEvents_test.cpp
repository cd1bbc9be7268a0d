#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

// Writes every pointer event its object receives into a journal.
class Probe : public Component,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler {
public:
    Probe(std::vector<std::string>* journal, std::string label, bool drags)
        : journal_(journal), label_(std::move(label)), drags_(drags) {}
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override {
        if (drags_) Note("begin");
    }
    void OnDrag(PointerEventData& e) override {
        if (drags_) Note("drag " + std::to_string(static_cast<int>(e.delta.x)));
    }
    void OnEndDrag(PointerEventData&) override {
        if (drags_) Note("end");
    }
    void OnDrop(PointerEventData&) override { Note("drop"); }

private:
    void Note(const std::string& what) { journal_->push_back(label_ + " " + what); }
    std::vector<std::string>* journal_;
    std::string label_;
    bool drags_;
};

// Writes the enter and exit events its object receives into a journal.
class HoverProbe : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    explicit HoverProbe(std::vector<std::string>* journal) : journal_(journal) {}
    void OnPointerEnter(PointerEventData&) override { journal_->push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { journal_->push_back("exit"); }

private:
    std::vector<std::string>* journal_;
};

struct Scene {
    UiWorld ui;
    RectTransform* back = ui.Panel("Back", nullptr, {0, 0}, {800, 800});
    RectTransform* front = ui.Panel("Front", nullptr, {100, 0}, {400, 400});
    RectTransform* inner = ui.Panel("Inner", &back->object(), {-200, 0}, {200, 200});
};

TEST(Raycast, FrontMostInDrawOrderHonouringGroups) {
    Scene s;
    const glm::vec2 overlap = s.ui.Window({50, 0});
    const glm::vec2 innerOnly = s.ui.Window({-250, 0});
    EXPECT_EQ(s.ui.ui->Raycast(overlap), &s.front->object());
    EXPECT_EQ(s.ui.ui->Raycast(innerOnly), &s.inner->object());
    EXPECT_EQ(s.ui.ui->Raycast(s.ui.Window({600, 0})), nullptr);
    s.ui.world.input().InjectPointerMove(s.ui.Window({600, 0}));
    s.ui.Frame();
    EXPECT_FALSE(s.ui.ui->IsPointerOverInterface());
    s.ui.world.input().InjectPointerMove(overlap);
    s.ui.Frame();
    EXPECT_TRUE(s.ui.ui->IsPointerOverInterface());

    // A group that does not block lets hits through to what is behind.
    auto* group = s.front->object().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(s.ui.ui->Raycast(overlap), &s.back->object());
    // A fully transparent group catches nothing either.
    group->blocksRaycasts = true;
    group->alpha = 0.0f;
    EXPECT_EQ(s.ui.ui->Raycast(overlap), &s.back->object());
    // Graphics that are not hit targets, or disabled, are passed over.
    group->alpha = 1.0f;
    s.front->object().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(s.ui.ui->Raycast(overlap), &s.back->object());
    s.back->object().GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(s.ui.ui->Raycast(overlap), nullptr);
}

TEST(Raycast, MaskClipsChildrenForHits) {
    UiWorld ui;
    RectTransform* view = ui.Panel("View", nullptr, {0, 0}, {200, 200});
    view->object().AddComponent<Mask>();
    RectTransform* row = ui.Panel("Row", &view->object(), {0, 150}, {200, 200});
    EXPECT_EQ(ui.ui->Raycast(ui.Window({0, 90})), &row->object());
    // Above the mask the row is cut away, and nothing is under the pointer there.
    EXPECT_EQ(ui.ui->Raycast(ui.Window({0, 150})), nullptr);
}

TEST(Button, TapRaisesOnClickOnlyWhileClickable) {
    UiWorld ui;
    RectTransform* rt = ui.Panel("Button", nullptr, {0, 0}, {300, 100});
    auto* button = rt->object().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    const glm::vec2 at = ui.Window({0, 0});
    ui.world.input().InjectTap(at);
    ui.Frame();
    EXPECT_EQ(clicks, 0) << "the tap ends on release";
    ui.Frame();
    EXPECT_EQ(clicks, 1);

    button->interactable = false;
    ui.world.input().InjectTap(at);
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(clicks, 1);

    button->interactable = true;
    auto* group = ui.canvasObject->AddComponent<CanvasGroup>();
    group->interactable = false;
    ui.world.input().InjectTap(at);
    ui.Frame();
    ui.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(button->CurrentTint().a, 1.0f) << "a button that cannot be tapped looks so";

    // The button destroyed while pressed: its release reaches nothing.
    group->interactable = true;
    {
        RectTransform* doomed = ui.Panel("Doomed", nullptr, {0, 300}, {300, 100});
        auto* b = doomed->object().AddComponent<Button>();
        int doomedClicks = 0;
        b->onClick.Add([&] { ++doomedClicks; });
        ui.world.input().InjectPointerDown(ui.Window({0, 300}));
        ui.Frame();
        ui.world.Destroy(&doomed->object());
        ui.Frame();
        ui.world.input().InjectPointerMove(ui.Window({40, 300}));
        ui.Frame();
        ui.world.input().InjectPointerUp(ui.Window({40, 300}));
        ui.Frame();
        EXPECT_EQ(doomedClicks, 0);
    }

    // Release away from the button: no tap.
    group->interactable = true;
    ui.world.input().InjectPointerDown(at);
    ui.Frame();
    ui.world.input().InjectPointerUp(ui.Window({600, 600}));
    ui.Frame();
    EXPECT_EQ(clicks, 1);
}

// Enter and exit follow the front-most object under the pointer, whether the pointer moves or
// the interface changes under a still one; a button lights while hovered with no press going on.
TEST(PointerEvents, HoverFollowsThePointerAndLightsButtons) {
    UiWorld ui;
    auto button = [&](const char* name, glm::vec2 pos) {
        return ui.Panel(name, nullptr, pos, {300, 100})->object().AddComponent<Button>();
    };
    Button* left = button("Left", {-300, 0});
    Button* right = button("Right", {300, 0});
    // The enter of a plain image goes to its nearest handling ancestor.
    std::vector<std::string> journal;
    RectTransform* row = ui.Box("Row", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {300, 100});
    row->object().AddComponent<HoverProbe>(&journal);
    ui.Panel("Cell", &row->object(), {0, 0}, {300, 100});
    RectTransform* cover = ui.Panel("Cover", nullptr, {300, 0}, {400, 200});
    cover->object().SetActive(false);

    auto& in = ui.world.input();
    auto move = [&](glm::vec2 units) {
        return [&in, &ui, units] { in.InjectPointerMove(ui.Window(units)); };
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const Button* lit;    // the one button drawn with the hover tint, or none
        const char* hovered;  // the object that took the enter
    };
    const Step steps[] = {
        {"a pointer that never moved is over nothing", [] {}, nullptr, nullptr},
        {"over the left button", move({-300, 0}), left, "Left"},
        {"on to the right one", move({300, 0}), right, "Right"},
        {"pressed on the right",
         [&] {
             in.InjectPointerDown(ui.Window({300, 0}));
         },
         nullptr, "Right"},
        {"carried to the left", move({-300, 0}), nullptr, "Left"},
        {"released there",
         [&] {
             in.InjectPointerUp(ui.Window({-300, 0}));
         },
         left, "Left"},
        {"over the row's cell", move({0, 300}), nullptr, "Row"},
        {"over the right button again", move({300, 0}), right, "Right"},
        {"covered under the still pointer", [&] { cover->object().SetActive(true); }, nullptr,
         nullptr},
        {"uncovered", [&] { cover->object().SetActive(false); }, right, "Right"},
        {"hidden, left, and shown again",
         [&] {
             right->object().SetActive(false);
             ui.Frame();
             in.InjectPointerMove(ui.Window({0, -500}));
             ui.Frame();
             right->object().SetActive(true);
         },
         nullptr, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // One frame for the events, one for a change that only the drawing sees.
        ui.Frame();
        ui.Frame();
        EXPECT_EQ(ui.ui->hovered() ? ui.ui->hovered()->name() : "none",
                  step.hovered ? step.hovered : "none");
        for (const Button* b : {left, right})
            EXPECT_EQ(b->CurrentTint() == b->hoverTint, b == step.lit) << b->object().name();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"enter", "exit"}));
    // The hover tint is what is drawn.
    in.InjectPointerMove(ui.Window({-300, 0}));
    ui.Frame();
    EXPECT_EQ(ui.world.GetService<render::Renderer>()->canvas().Quads().at(0).color,
              left->hoverTint);
}

TEST(PointerEvents, DragBeginsPastTheThresholdAndDropsOnTheObjectBelow) {
    UiWorld ui;
    std::vector<std::string> journal;
    RectTransform* target = ui.Panel("Target", nullptr, {400, 0}, {200, 200});
    target->object().AddComponent<Probe>(&journal, "target", false);
    RectTransform* piece = ui.Panel("Piece", nullptr, {0, 0}, {100, 100});
    piece->object().AddComponent<Probe>(&journal, "piece", true);
    auto* group = piece->object().AddComponent<CanvasGroup>();

    const glm::vec2 start = ui.Window({0, 0});
    ui.world.input().InjectPointerDown(start);
    ui.Frame();
    ui.world.input().InjectPointerMove(start + glm::vec2(4, 0));
    ui.Frame();
    EXPECT_TRUE(journal.empty()) << "4 pixels are below the drag threshold";
    ui.world.input().InjectPointerMove(start + glm::vec2(30, 0));
    ui.Frame();
    // The piece stops catching hits while it is carried, so the target below takes the drop.
    group->blocksRaycasts = false;
    ui.world.input().InjectPointerUp(ui.Window({400, 0}));
    ui.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"piece begin", "piece drag 26", "piece drag 170",
                                                 "target drop", "piece end"}));
}

TEST(ScrollRect, DragAndWheelMoveTheContentWithinLimits) {
    UiWorld ui;
    RectTransform* view = ui.Panel("Scroll", nullptr, {0, 0}, {400, 300});
    view->object().AddComponent<Mask>();
    auto* scroll = view->object().AddComponent<ScrollRect>();
    RectTransform* content =
        ui.Box("Content", &view->object(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 1000});
    scroll->content = content;
    RectTransform* row =
        ui.Box("Row", &content->object(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 100});
    row->object().AddComponent<Image>();
    auto* button = row->object().AddComponent<Button>();
    int taps = 0;
    button->onClick.Add([&] { ++taps; });

    // A drag that starts on a row scrolls the list and is not a tap of the row.
    const glm::vec2 p = ui.Window({0, 100});
    ui.world.input().InjectPointerDown(p);
    ui.Frame();
    ui.world.input().InjectPointerMove(p + glm::vec2(0, -100));  // upwards by 100 px = 200 units
    ui.Frame();
    ui.world.input().InjectPointerUp(p + glm::vec2(0, -100));
    ui.Frame();
    EXPECT_EQ(taps, 0);
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 0.01f);

    // The wheel: one step away from you shows what is above.
    ui.world.input().InjectPointerMove(ui.Window({0, 0}));
    ui.world.input().InjectWheel(1.0f);
    ui.Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f - scroll->scrollSensitivity, 0.01f);
    // Far beyond either end the content stops at its limits.
    ui.world.input().InjectWheel(100.0f);
    ui.Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.01f);
    ui.world.input().InjectWheel(-100.0f);
    ui.Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 700.0f, 0.01f);
}

}  // namespace
}  // namespace platform::ui
