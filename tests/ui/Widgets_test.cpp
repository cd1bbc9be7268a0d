/*
 * Drives buttons, a setting switch, tabs, drag-and-drop handlers and a scroll table in a simulated
 * canvas world whose frames are stepped by hand. TapButton, Tabs and Table each build one control
 * on a Kit and record what its event reports; the tests then act, run some game time and compare.
 * Actions are injected pointer input or direct calls on the control. The tabs and the table finish
 * their set-up in the first frame, so their listeners are added before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SimpleAudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiTestKit.h"
#include "ui/ButtonUIE.h"
#include "ui/PointerHandlers.h"
#include "ui/ScrollTable.h"
#include "ui/SettingSwitcherUIE.h"
#include "ui/TabsViewUIE.h"

namespace {

using platform::SceneObject;
using platform::animation::AnimationClip;
using platform::animation::Animator;
using platform::animation::AnimatorController;
using platform::ui::RectTransform;
using ui_testing::Kit;

// The tap clip lasts 0.2 s and shrinks the button to 0.9 at its midpoint, where it also fires the
// event that ButtonUIE waits for before it reports the tap.
std::shared_ptr<AnimatorController> ButtonController() {
    auto tap = std::make_shared<AnimationClip>("ButtonTap", 0.2f);
    tap->Scale("", {{0.0f, glm::vec3(1.0f)}, {0.1f, glm::vec3(0.9f)}, {0.2f, glm::vec3(1.0f)}});
    tap->Event(0.1f, ButtonUIE::kAnimationEvent, "ButtonTap");
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", nullptr).AddState("ButtonTap", tap, "Idle").AddState("Blink", nullptr);
    c->AddTransition("", "BlinkOn", "Blink").AddTransition("", "BlinkOff", "Idle");
    return c;
}

struct TapButton {
    Kit kit;
    ButtonUIE* button;
    std::vector<double> taps;
    TapButton() {
        SceneObject* o = kit.Object("PlayButton");
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 120});
        o->AddComponent<platform::ui::Image>();
        o->AddComponent<Animator>(ButtonController());
        button = o->AddComponent<ButtonUIE>();
        // The platform button turns a pointer click into ButtonUIE::Tap, so an injected touch
        // travels the whole way to OnTap.
        o->AddComponent<platform::ui::Button>()->onClick.Add([this] { button->Tap(); });
        button->OnTap.Add([this](ButtonUIE*) { taps.push_back(kit.ui.world.time().time); });
    }
    double Tap() {
        kit.ui.world.input().InjectTap(kit.ui.Window({0, 0}));
        kit.ui.Frame();
        kit.ui.Frame();
        return kit.ui.world.time().time;
    }
};

TEST(ButtonUIE, ATapReachesOnTapAtTheAnimationsMarkedMoment) {
    TapButton b;
    const double tappedAt = b.Tap();
    EXPECT_TRUE(b.taps.empty()) << "not at the touch itself";
    b.kit.Run(0.3);
    ASSERT_EQ(b.taps.size(), 1u);
    // The event sits at 0.1 s in the clip but is noticed on a frame step, so a difference of 1.5
    // frames, 0.025 s, is allowed.
    EXPECT_NEAR(b.taps[0] - tappedAt, 0.1, 1.5 / 60.0);
    EXPECT_EQ(b.kit.sounds->played, (std::vector<std::string>{"button-press"}));
    b.Tap();
    b.kit.Run(0.3);
    EXPECT_EQ(b.taps.size(), 2u) << "reusable";
}

TEST(ButtonUIE, WithoutASoundServiceItPlaysThroughTheSoundManager) {
    // A bare UiWorld is used because Kit registers its SoundLog as the sound service, and the
    // fallback is taken only without one.
    ui_testing::UiWorld ui;
    ui.world.CreateObject("Managers")->AddComponent<SimpleAudioManager>();
    auto* button = ui.world.CreateObject("Button", ui.canvasObject)->AddComponent<ButtonUIE>();
    platform::log::Capture capture;
    button->Tap();
    // The manager was asked for the sound (it has no clips here, so it says so).
    EXPECT_TRUE(capture.Contains("No such sound: button-press"));
}

TEST(ButtonUIE, ANonReusableButtonTakesItsFirstTapOnly) {
    TapButton b;
    b.button->isReusable = false;
    b.Tap();
    b.kit.Run(0.3);
    b.Tap();
    b.kit.Run(0.3);
    EXPECT_EQ(b.taps.size(), 1u);
}

TEST(ButtonUIE, BlinkingFollowsTheFlag) {
    TapButton b;
    Animator* animator = b.button->animator();
    b.kit.ui.Frame();
    // Raised and lowered between two frames, the flag ends where it began, so no BlinkOn trigger
    // may be left to start a blink later.
    b.button->enableBlinking = true;
    b.button->enableBlinking = false;
    b.kit.ui.Frame();
    EXPECT_FALSE(animator->IsTriggerSet("BlinkOn"));
    EXPECT_EQ(animator->currentState(), "Idle");
    b.button->enableBlinking = true;
    b.kit.Run(0.05);
    EXPECT_EQ(animator->currentState(), "Blink");
    b.button->enableBlinking = false;
    b.kit.Run(0.05);
    EXPECT_EQ(animator->currentState(), "Idle");
}

// The switch starts active, so the first click reports false. State and event change inside the
// call, while the handle slides over the next frames and its active child is hidden only at the
// end.
TEST(SettingSwitcherUIE, ATapFlipsAtOnceAndTheHandleFollows) {
    Kit kit;
    SceneObject* o = kit.Object("SoundSwitch");
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 80});
    auto* sw = o->AddComponent<SettingSwitcherUIE>();
    SceneObject* handle = kit.Object("SwitcherHanle", o);
    handle->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
    SceneObject* active = kit.Object("SwitcherHandleActive", handle);
    std::vector<bool> reported;
    sw->onSwitch.Add([&](SettingSwitcherUIE* s) { reported.push_back(s->IsStateActive()); });
    sw->OnSwitcherClick();
    EXPECT_EQ(reported, std::vector<bool>{false});
    EXPECT_TRUE(active->activeSelf()) << "follows when the move completes";
    kit.Run(0.2);
    EXPECT_EQ(handle->GetComponent<RectTransform>()->anchoredPosition(), glm::vec2(-67, 0));
    EXPECT_FALSE(active->activeSelf());
    // Two quick switches: the last one decides what is shown.
    sw->SwitchState();
    // The second switch comes after only three frames, so the first one must not bring the active
    // child back afterwards.
    kit.Run(0.05);
    sw->SwitchState();
    kit.Run(0.3);
    EXPECT_FALSE(sw->IsStateActive());
    EXPECT_FALSE(active->activeSelf());
    sw->SetState(false);
    EXPECT_EQ(reported.size(), 3u) << "no change, no switch";
}

// Four tabs, numbered from 1, share five sprites named tab0 to tab4. The last character of a
// sprite's name is its index, so the looks of all tabs can be written as four digits.
struct Tabs {
    Kit kit;
    TabsViewUIE* tabs;
    SpritesCollection* sprites;
    std::vector<std::int32_t> switched;
    Tabs() {
        SceneObject* o = kit.Object("Tabs");
        sprites = o->AddComponent<SpritesCollection>();
        for (int i = 0; i < 5; ++i)
            sprites->sprites.push_back(std::make_shared<platform::ui::Sprite>(
                "tab" + std::to_string(i), 1, 1, std::vector<std::uint8_t>{}));
        for (int i = 1; i <= 4; ++i) {
            SceneObject* tab = kit.Object(("Tab" + std::to_string(i)).c_str(), o);
            kit.Object(("TabImage" + std::to_string(i)).c_str(), tab)
                ->AddComponent<platform::ui::Image>();
            kit.Object(("View" + std::to_string(i)).c_str(), o)
                ->AddComponent<platform::ui::CanvasGroup>();
        }
        tabs = o->AddComponent<TabsViewUIE>();
        tabs->tabsSprites = sprites;
        tabs->eventTabSwitched.Add(
            [this](std::int32_t id, KorviObject*) { switched.push_back(id); });
        // This frame selects tab 1 and raises the event, so the sprites and the listener have to
        // be in place before it.
        kit.ui.Frame();
    }
    void Set(int tab, int sprite) {
        tabs->children().at("TabImage" + std::to_string(tab))->image()->sprite =
            sprites->GetSprite(sprite);
    }
    std::string Looks() {
        std::string s;
        for (int i = 1; i <= 4; ++i) {
            auto sprite = tabs->children().at("TabImage" + std::to_string(i))->image()->sprite;
            s += sprite ? sprite->name().back() : '-';
        }
        return s;
    }
};

TEST(TabsViewUIE, NeighboursTakeTheirLooks) {
    Tabs t;
    EXPECT_EQ(t.switched, std::vector<std::int32_t>{1}) << "tab 1 at the first frame";
    struct Case {
        int from;
        const char* before;
        int to;
        const char* after;
    };
    // Each string holds the sprite indices of tabs 1 to 4. In the first case tab 3 takes sprite 0,
    // its left neighbour goes from 2 to 4, its right one from 1 to 2, and tab 1, no longer
    // current, from 0 to 1. In the third, tab 1 keeps its 3.
    const Case cases[] = {
        {1, "0211", 3, "1402"}, {1, "0211", 2, "3021"}, {2, "3021", 4, "3140"},
        {4, "1130", 1, "0231"}, {3, "1302", 2, "3022"},
    };
    for (const Case& c : cases) {
        // The current tab and the looks are written directly, so no case depends on how the one
        // before it ended.
        t.tabs->currentTabID = c.from;
        for (int i = 0; i < 4; ++i)
            t.Set(i + 1, c.before[i] - '0');
        t.tabs->OnTabClicked(c.to);
        EXPECT_EQ(t.Looks(), c.after) << c.from << " to " << c.to << " from " << c.before;
        EXPECT_EQ(t.tabs->currentTabID, c.to);
    }
    // Tab 3 now current: its view is the one shown, and it fades in.
    t.tabs->OnTabClicked(3);
    t.kit.Run(0.4);
    EXPECT_TRUE(t.tabs->children().at("View3")->object().activeSelf());
    EXPECT_FALSE(t.tabs->children().at("View2")->object().activeSelf());
    EXPECT_EQ(t.tabs->children().at("View3")->canvasGroup()->alpha, 1.0f);
}

TEST(TabsViewUIE, TheCurrentTabDoesNothing) {
    Tabs t;
    t.tabs->OnTabClicked(1);
    // The one entry dates from the first frame; clicking the current tab adds neither an event nor
    // a sound.
    EXPECT_EQ(t.switched.size(), 1u);
    EXPECT_TRUE(t.kit.sounds->played.empty());
    t.tabs->OnTabClicked(2);
    EXPECT_EQ(t.switched, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(t.kit.sounds->played, std::vector<std::string>{"button-press"});
}

TEST(PointerHandlers, ADraggedPieceFollowsThePointerAndDropsOnTheTarget) {
    Kit kit;
    std::vector<std::string> journal;
    SceneObject* target = kit.Object("Target");
    target->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {400, 0}, {200, 200});
    target->AddComponent<platform::ui::Image>();
    target->AddComponent<DropHandler>()->onDrop.Add(
        [&](platform::ui::PointerEventData&) { journal.push_back("drop"); });
    SceneObject* piece = kit.Object("Piece");
    piece->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    piece->AddComponent<platform::ui::Image>();
    piece->AddComponent<platform::ui::CanvasGroup>();
    piece->AddComponent<Draggable>();
    auto* handler = piece->AddComponent<DraggHandler>();
    handler->onDrag.Add([&](platform::ui::PointerEventData&, DragPhase phase) {
        journal.push_back("phase " + std::to_string(static_cast<int>(phase)));
    });
    // This sibling comes after the piece, so the piece can be last in the order only if the drag
    // has moved it there.
    kit.Object("Later")->AddComponent<RectTransform>();
    const glm::vec3 start = piece->Position();
    const glm::vec2 at = kit.ui.Window({0, 0});
    auto& input = kit.ui.world.input();
    input.InjectPointerDown(at);
    kit.ui.Frame();
    input.InjectPointerMove(at + glm::vec2(120, 0));
    kit.ui.Frame();
    input.InjectPointerMove(at + glm::vec2(200, -10));
    kit.ui.Frame();
    EXPECT_EQ(piece->Position(), start + glm::vec3(200, 10, 0)) << "window y grows downwards";
    EXPECT_EQ(piece->SiblingIndex(), piece->parent()->ChildCount() - 1);
    input.InjectPointerUp(at + glm::vec2(200, -10));
    kit.ui.Frame();
    // A press, two moves and a release run through phases 0 to 3, and the target hears of the drop
    // before the piece gets its last phase.
    EXPECT_EQ(journal, (std::vector<std::string>{"phase 0", "phase 1", "phase 2", "phase 2", "drop",
                                                 "phase 3"}));
    EXPECT_EQ(kit.sounds->played, std::vector<std::string>{"click"});
    EXPECT_TRUE(piece->GetComponent<platform::ui::CanvasGroup>()->blocksRaycasts);
    // A disabled handler stays quiet.
    journal.clear();
    handler->disableHandler = true;
    input.InjectTap(kit.ui.Window({100, 5}));
    kit.ui.Frame();
    kit.ui.Frame();
    EXPECT_TRUE(journal.empty());
}

// Row i sits at y = -(topIndent + i * rowHeight), and the content is as high as all rows plus both
// indents. With 10, 50 and 20, row 2 is at -110 and three rows need 180.
struct Table {
    Kit kit;
    ScrollTable* table;
    KorviObject* content;
    std::vector<std::int32_t> tapped;
    Table() {
        SceneObject* o = kit.Object("RatingTable");
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 300});
        SceneObject* c = kit.Object("Content", o);
        c->AddComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 0});
        content = c->AddComponent<KorviObject>();
        table = o->AddComponent<ScrollTable>();
        table->rowHeight = 50;
        table->topIndent = 10;
        table->bottomIndent = 20;
        table->OnRowTap.Add([this](std::int32_t i) { tapped.push_back(i); });
        kit.ui.Frame();  // the table finds "Content"
    }
    float Y(std::size_t i) {
        return content->object().Child(i)->GetComponent<RectTransform>()->anchoredPosition().y;
    }
    void TapRow(std::size_t i) {
        auto* rt = content->object().Child(i)->GetComponent<RectTransform>();
        // Rows hang by their top edge, so 25 down is the middle of a 50-high row. World y grows
        // upwards and pointer y downwards, hence the flip.
        const glm::vec3 p = rt->object().TransformPoint({0, -25, 0});
        kit.ui.world.input().InjectTap({p.x, kit.ui.world.screenHeight - p.y});
        kit.ui.Frame();
        kit.ui.Frame();
    }
};

TEST(ScrollTable, RowsStackDownwardsAndKeepTheirTapIndex) {
    Table t;
    for (int i = 0; i < 3; ++i)
        t.table->AddRow()->AddComponent<platform::ui::Image>();
    EXPECT_EQ(t.table->rowsNumber, 3);
    EXPECT_EQ(t.Y(0), -10.0f);
    EXPECT_EQ(t.Y(1), -60.0f);
    EXPECT_EQ(t.Y(2), -110.0f);
    EXPECT_EQ(t.content->rectTransform()->size().y, 180.0f);
    EXPECT_EQ(t.table->GetRowSize(), glm::vec2(600, 50));

    // The rows below the removed one move up by 50 and the content shrinks from 180 to 130; index
    // 7 does not exist and is ignored.
    t.table->RemoveRow(0);
    t.table->RemoveRow(7);
    ASSERT_EQ(t.content->object().ChildCount(), 2u);
    EXPECT_EQ(t.Y(0), -10.0f);
    EXPECT_EQ(t.Y(1), -60.0f);
    EXPECT_EQ(t.content->rectTransform()->size().y, 130.0f);
    // Rows report the index they got when added, so those now in places 0 and 1 still give 1 and
    // 2.
    t.TapRow(0);
    t.TapRow(1);
    EXPECT_EQ(t.tapped, (std::vector<std::int32_t>{1, 2}));

    t.table->RemoveAllRows();
    EXPECT_EQ(t.content->object().ChildCount(), 0u);
    EXPECT_EQ(t.table->AddRow()->name(), "Row0");
}

TEST(ScrollTable, ActualizeBringsTheRowsInLineWithTheirNumber) {
    Table t;
    // Setting rowsNumber alone changes nothing on screen; Actualize adds the rows. Row 3 lands at
    // -(10 + 3 * 50) = -160.
    t.table->rowsNumber = 4;
    t.table->Actualize();
    ASSERT_EQ(t.content->object().ChildCount(), 4u);
    EXPECT_EQ(t.Y(3), -160.0f);
    t.table->rowsNumber = 2;
    // Surplus rows are removed and the two that stay take the new height, so row 1 moves to -(10 +
    // 80) = -90.
    t.table->rowHeight = 80;
    t.table->Actualize();
    ASSERT_EQ(t.content->object().ChildCount(), 2u);
    EXPECT_EQ(t.content->object().Child(1)->GetComponent<RectTransform>()->size().y, 80.0f);
    EXPECT_EQ(t.Y(1), -90.0f);
    EXPECT_EQ(t.content->rectTransform()->size().y, 10 + 160 + 20);
}

}  // namespace
