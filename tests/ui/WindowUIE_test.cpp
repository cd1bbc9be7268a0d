/*
 * Checks how windows open, close, notify and take keys, using small templates in a world stepped
 * frame by frame. Windows registers the templates, and its Create attaches listeners that write
 * each event with its time into a journal. KeyWindows adds key injection, a record of button
 * presses and a scene component that notes the keys left over for it. Opening ends after about 0.3
 * s and closing after about 0.25 s, and the tests choose their waits around these times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiTestKit.h"
#include "ui/WindowUIE.h"

namespace {

using platform::SceneObject;
using platform::World;
using platform::ui::CanvasGroup;
using platform::ui::RectTransform;
using ui_testing::Kit;

// The template contract: window (canvas group + script) > Background, WindowFrame > Close.
SceneObject* BuildWindow(World& world, SceneObject* parent, bool withFrame = true) {
    SceneObject* wnd = world.CreateObject("TestWnd", parent);
    wnd->AddComponent<RectTransform>()->Stretch();
    wnd->AddComponent<CanvasGroup>();
    // The script is added before its children exist, so it can look them up only after the
    // template is complete.
    auto* script = wnd->AddComponent<WindowUIE>();
    SceneObject* bg = world.CreateObject("Background", wnd);
    bg->AddComponent<RectTransform>()->Stretch();
    bg->AddComponent<CanvasGroup>();
    bg->AddComponent<platform::ui::Image>()->color = {0, 0, 0, 0.6f};
    if (withFrame) {
        // The script has to remember this place, 40 units below the centre, as openPosition before
        // it moves the frame away.
        SceneObject* frame = world.CreateObject("WindowFrame", wnd);
        frame->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40},
                                                    {1200, 800});
        frame->AddComponent<CanvasGroup>()->alpha = 0.0f;
        frame->AddComponent<platform::ui::Image>();
        SceneObject* close = world.CreateObject("Close", frame);
        close->AddComponent<RectTransform>()->Place({1, 1}, {0.5f, 0.5f}, {0, 0}, {100, 100});
        close->AddComponent<platform::ui::Image>();
        script->buttonClose = close;
    }
    return wnd;
}

// A window for the keyboard: its close button closes it, and its frame holds "Cancel" and "Ok"
// in one row, Ok being the default. Without `closable` it has no close button.
SceneObject* BuildKeyWindow(World& world, SceneObject* parent, bool closable) {
    SceneObject* wnd = BuildWindow(world, parent);
    auto* script = wnd->GetComponent<WindowUIE>();
    SceneObject* frame = wnd->FindChild("WindowFrame");
    SceneObject* close = script->buttonClose.Get();
    if (closable) {
        // The listener holds an ObjectRef instead of a bare pointer, so a click after the window
        // is destroyed finds it empty and does nothing.
        close->AddComponent<platform::ui::Button>()->onClick.Add(
            [ref = platform::ObjectRef<WindowUIE>(script)] {
                if (ref) ref->Close();
            });
    } else {
        world.Destroy(close);
        script->buttonClose = nullptr;
    }
    // At 400 wide, Cancel spans -500 to -100 and Ok 100 to 500. Their equal height makes them one
    // row, which Tab follows from left to right.
    for (const auto& [name, x] : {std::pair{"Cancel", -300.0f}, std::pair{"Ok", 300.0f}}) {
        SceneObject* b = world.CreateObject(name, frame);
        b->AddComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0}, {x, 60}, {400, 120});
        b->AddComponent<platform::ui::Image>();
        b->AddComponent<platform::ui::Button>();
    }
    script->defaultButton = frame->FindChild("Ok");
    return wnd;
}

// A scene script: the keys it still sees after the interface had its turn.
class SceneKeys : public platform::Component {
public:
    std::vector<std::string> seen;

protected:
    void OnUpdate() override {
        const platform::Input& in = world().input();
        for (const auto& [key, name] :
             {std::pair{platform::keys::Escape, "Esc"}, std::pair{platform::keys::Enter, "Enter"},
              std::pair{platform::keys::Tab, "Tab"}}) {
            if (in.KeyPressedThisFrame(key)) seen.push_back(name);
        }
    }
};

struct Windows : ::testing::Test {
    Kit kit;
    std::vector<std::string> journal;
    void SetUp() override {
        kit.ui.world.RegisterTemplate("TestWnd",
                                      [](World& w, SceneObject* p) { return BuildWindow(w, p); });
        kit.ui.world.RegisterTemplate(
            "NoFrameWnd", [](World& w, SceneObject* p) { return BuildWindow(w, p, false); });
        kit.ui.world.RegisterTemplate(
            "KeyWnd", [](World& w, SceneObject* p) { return BuildKeyWindow(w, p, true); });
        kit.ui.world.RegisterTemplate(
            "NoCloseWnd", [](World& w, SceneObject* p) { return BuildKeyWindow(w, p, false); });
    }
    // Creates the window without opening it. Journal times count from this call, so a test that
    // reads them has to call Open straight away.
    WindowUIE* Create(const char* name = "TestWnd") {
        SceneObject* o = kit.ui.world.Instantiate(name, kit.ui.world.Find("Canvas"));
        auto* wnd = o->GetComponent<WindowUIE>();
        const double t0 = kit.ui.world.time().time;
        auto note = [this, t0](const std::string& what) {
            const int ms = static_cast<int>((kit.ui.world.time().time - t0) * 1000.0 + 0.5);
            // Rounds to whole milliseconds, then cuts down to a multiple of 50, which hides the
            // exact frame of an event: 317 ms is noted as 300.
            journal.push_back(what + "@" + std::to_string(ms / 50 * 50));
        };
        wnd->eventOpen.Add([note](WindowUIE*) { note("eventOpen"); });
        wnd->EventOpen.Add([note] { note("EventOpen"); });
        wnd->eventClose.Add([note](WindowUIE*) { note("eventClose"); });
        wnd->EventClose.Add([note] { note("EventClose"); });
        return wnd;
    }
};

TEST_F(Windows, OpenSlidesTheFrameInThenNotifiesCodeFirst) {
    WindowUIE* wnd = Create();
    wnd->Open();
    SceneObject* close = wnd->buttonClose.Get();
    // The close button stays off until the opening is done.
    EXPECT_FALSE(close->activeSelf());
    kit.ui.Frame();
    // Initialize has hidden the frame 1500 units up.
    EXPECT_EQ(wnd->content->rectTransform()->anchoredPosition(), glm::vec2(0, 1500));
    EXPECT_EQ(wnd->openPosition, glm::vec2(0, -40));
    kit.Run(0.25);
    // One frame and 0.25 s make about 0.27 s, just short of the notification at 0.3 s.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(close->activeSelf());
    kit.Run(0.3);
    EXPECT_EQ(journal, (std::vector<std::string>{"eventOpen@300", "EventOpen@300"}));
    EXPECT_TRUE(close->activeSelf());
    EXPECT_EQ(wnd->content->rectTransform()->anchoredPosition(), glm::vec2(0, -40));
    EXPECT_EQ(wnd->content->canvasGroup()->alpha, 1.0f);
    EXPECT_EQ(wnd->children().at("Background")->canvasGroup()->alpha, 1.0f);
}

TEST_F(Windows, CloseFadesOutNotifiesTemplateFirstThenDestroys) {
    WindowUIE* wnd = Create();
    wnd->Open();
    kit.Run(0.6);
    journal.clear();
    // The reference empties when the object is destroyed, which is how the loop below sees the
    // end.
    platform::ObjectRef<SceneObject> ref(&wnd->object());
    const double t0 = kit.ui.world.time().time;
    wnd->Close();
    // A fade of some other object ending meanwhile does not close the window.
    SceneObject* other = kit.Object("Other");
    // This fade ends after 0.05 s, well inside the window's own. The completion event is static
    // and shared by all transitions, so the window has to tell whose fade has ended.
    kit.host->StartRoutine(Transition::FadeOut(other->AddComponent<CanvasGroup>(), 0.05f));
    std::vector<std::string> order;
    wnd->EventClose.Add([&] { order.push_back("EventClose"); });
    wnd->eventClose.Add([&](WindowUIE*) { order.push_back("eventClose"); });
    double closedAt = 0.0;
    // The limit of 1 s ends the loop even if the window is never destroyed.
    while (ref && kit.ui.world.time().time - t0 < 1.0) {
        kit.ui.Frame();
        if (!order.empty() && closedAt == 0.0) closedAt = kit.ui.world.time().time - t0;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"EventClose", "eventClose"}));
    EXPECT_NEAR(closedAt, 0.25, 2.5 / 60.0);
    EXPECT_FALSE(ref) << "destroyed after closing";
    // A listener left on the static event would outlive the window it belongs to.
    EXPECT_EQ(Transition::completedEvent.Count(), 0u);
}

TEST_F(Windows, CloseTrueKeepsTheWindowForReopening) {
    WindowUIE* wnd = Create();
    wnd->Open();
    kit.Run(0.6);
    // With true, the window fades out as usual but its object survives, at alpha 0 and with its
    // background switched off.
    wnd->Close(true);
    kit.Run(0.5);
    ASSERT_TRUE(platform::ObjectRef<SceneObject>(&wnd->object()));
    EXPECT_EQ(wnd->canvasGroup()->alpha, 0.0f);
    EXPECT_FALSE(wnd->children().at("Background")->object().activeSelf());
    // Invisible, it takes no taps.
    EXPECT_EQ(kit.ui.ui->Raycast(kit.ui.Window({0, 0})), nullptr);
    journal.clear();
    wnd->Open();
    kit.Run(0.6);
    // The journal was cleared before reopening, so these are the two opening events of the second
    // round.
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(wnd->canvasGroup()->alpha, 1.0f);
    EXPECT_TRUE(wnd->children().at("Background")->object().activeSelf());
    EXPECT_EQ(wnd->content->rectTransform()->anchoredPosition(), glm::vec2(0, -40));
}

TEST_F(Windows, TheLaterWindowIsDrawnAndHitOverTheEarlier) {
    WindowUIE* first = Create();
    first->Open();
    WindowUIE* second = Create();
    second->Open();
    kit.Run(0.6);
    // Both windows cover the centre, so only their order decides which one is hit.
    SceneObject* hit = kit.ui.ui->Raycast(kit.ui.Window({0, 0}));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->IsDescendantOf(&second->object()));
}

TEST_F(Windows, DestroyedWhileOpeningNeverNotifies) {
    WindowUIE* wnd = Create();
    wnd->Open();
    // The opening is half done here, so Close and Destroy cut it off. No event of either kind may
    // follow, and no listener may stay behind.
    kit.Run(0.15);
    wnd->Close();
    kit.ui.world.Destroy(&wnd->object());
    kit.Run(0.6);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Transition::completedEvent.Count(), 0u);
}

TEST_F(Windows, ATemplateWithoutFrameFailsWithTheMissingKey) {
    // The capture has to exist before the window is built, to catch errors logged during its
    // set-up.
    platform::log::Capture capture;
    WindowUIE* wnd = Create("NoFrameWnd");
    wnd->Open();
    kit.ui.Frame();
    EXPECT_TRUE(capture.Contains("The given key 'WindowFrame' was not present in the dictionary."));
    // A frame without its canvas group is named, not a crash.
    WindowUIE* other = Create();
    SceneObject* frame = other->object().FindChild("WindowFrame");
    // The group goes before the first frame, and this window is never opened, so the message comes
    // from set-up alone.
    kit.ui.world.Destroy(frame->GetComponent<CanvasGroup>());
    kit.ui.Frame();
    EXPECT_TRUE(capture.Contains("Window template: 'WindowFrame' needs a CanvasGroup"));
}

// The keyboard's side of windows: the front-most open window is where Tab, Enter and Esc go.
struct KeyWindows : Windows {
    // This runs before SetUp, which works because it needs only the world from the base class and
    // no template.
    SceneKeys* scene = kit.ui.world.CreateObject("Scene")->AddComponent<SceneKeys>();
    std::vector<std::string> presses;

    // The label lets two windows of the same template be told apart in presses. The template must
    // contain both Cancel and Ok.
    WindowUIE* OpenWindow(const char* templateName, const std::string& label) {
        WindowUIE* wnd = Create(templateName);
        for (const char* name : {"Cancel", "Ok"}) {
            wnd->GetChild(name)->GetComponent<platform::ui::Button>()->onClick.Add(
                [this, label, name] { presses.push_back(label + " " + name); });
        }
        wnd->Open();
        return wnd;
    }
    void Key(platform::KeyCode key, bool shift = false) {
        platform::Input& in = kit.ui.world.input();
        if (shift) in.InjectKeyDown(platform::keys::LeftShift);
        // Press and release are injected before one frame, which sees a whole key stroke. Shift is
        // held over that frame and released only after it.
        in.InjectKeyDown(key);
        in.InjectKeyUp(key);
        kit.ui.Frame();
        if (shift) in.InjectKeyUp(platform::keys::LeftShift);
    }
    // The focused object's name and the window it is in ("none" for none).
    std::string Focus(WindowUIE* a, WindowUIE* b) const {
        SceneObject* f = kit.ui.ui->focused();
        if (!f) return "none";
        // The second window is asked only if the focus is not in the first, so it may already be
        // destroyed while the first has the focus.
        const char* in = f->IsDescendantOf(&a->object())   ? "first"
                         : f->IsDescendantOf(&b->object()) ? "second"
                                                           : "scene";
        return std::string(in) + " " + f->name();
    }
};

TEST_F(KeyWindows, TabEnterAndEscBelongToTheFrontMostOpenWindow) {
    SceneObject* behind = kit.Object("Behind");
    behind->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -650}, {300, 100});
    behind->AddComponent<platform::ui::Image>();
    behind->AddComponent<platform::ui::Button>();
    WindowUIE* first = OpenWindow("KeyWnd", "first");
    WindowUIE* second = OpenWindow("KeyWnd", "second");
    platform::ObjectRef<SceneObject> firstRef(&first->object()), secondRef(&second->object());
    kit.Run(0.6);

    // Nothing has the focus yet, so Enter falls to the default button of the front window.
    Key(platform::keys::Enter);
    EXPECT_EQ(presses, (std::vector<std::string>{"second Ok"})) << "the default button";
    // The close button's row is above the frame's row of two.
    struct Step {
        bool shift;
        const char* focus;
    };
    // Tab visits Close, Cancel and Ok, then wraps to Close; Shift+Tab from Close wraps back to Ok.
    // No step leaves the second window, although the first is open behind it.
    const Step steps[] = {{false, "second Close"}, {false, "second Cancel"},
                          {false, "second Ok"},    {false, "second Close"},
                          {true, "second Ok"},     {true, "second Cancel"}};
    for (const Step& step : steps) {
        Key(platform::keys::Tab, step.shift);
        EXPECT_EQ(Focus(first, second), step.focus);
    }
    Key(platform::keys::Enter);
    EXPECT_EQ(presses.back(), "second Cancel") << "a focused button wins over the default";

    // Esc presses the front window's close button; a second Esc while it fades is its too.
    Key(platform::keys::Escape);
    Key(platform::keys::Escape);
    // 0.4 s outlasts the fade. Had the second Esc gone through to the first window, that one would
    // be closing too.
    kit.Run(0.4);
    EXPECT_FALSE(secondRef);
    ASSERT_TRUE(firstRef);
    EXPECT_TRUE(first->IsModalOpen());
    Key(platform::keys::Tab);
    EXPECT_EQ(Focus(first, second), "first Close");
    Key(platform::keys::Escape);
    kit.Run(0.4);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(scene->seen.empty()) << "no key a window took reached the scene";

    // With no window open, Esc is the scene's and Tab reaches the buttons behind.
    Key(platform::keys::Escape);
    EXPECT_EQ(scene->seen, (std::vector<std::string>{"Esc"}));
    Key(platform::keys::Tab);
    EXPECT_EQ(kit.ui.ui->focused(), behind);
    // These are still the two presses made by Enter; moving the focus and closing windows add
    // none.
    EXPECT_EQ(presses.size(), 2u);
}

TEST_F(KeyWindows, AWindowWithoutACloseButtonTakesEscAndStaysOpen) {
    WindowUIE* wnd = OpenWindow("NoCloseWnd", "result");
    kit.Run(0.6);
    // There is no close button to press, yet the window still consumes the key, so the scene does
    // not see it.
    Key(platform::keys::Escape);
    kit.Run(0.5);
    ASSERT_TRUE(platform::ObjectRef<SceneObject>(&wnd->object()));
    EXPECT_TRUE(wnd->IsModalOpen());
    EXPECT_TRUE(scene->seen.empty());
    Key(platform::keys::Enter);
    EXPECT_EQ(presses, (std::vector<std::string>{"result Ok"}));
}

}  // namespace
