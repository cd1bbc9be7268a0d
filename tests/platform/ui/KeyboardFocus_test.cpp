// Keyboard focus of the interface: Tab order, presses by Enter and Space, the focus ring, and
// which keys the scene still reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

// A scene script: the keys it still sees after the interface had its turn.
class SceneKeys : public Component {
public:
    std::vector<std::string> seen;

protected:
    void OnUpdate() override {
        const Input& in = world().input();
        if (in.KeyPressedThisFrame(keys::Space)) seen.push_back("Space");
        if (in.KeyPressedThisFrame(keys::Enter)) seen.push_back("Enter");
        if (in.KeyPressedThisFrame(keys::Tab)) seen.push_back("Tab");
    }
};

// Two rows of tappable buttons, made out of reading order, and four that no tap could press.
struct Buttons {
    UiWorld ui;
    std::map<std::string, int> clicks;
    SceneKeys* scene = ui.world.CreateObject("Scene")->AddComponent<SceneKeys>();

    Buttons() {
        Make("E", {300, 0});
        Make("C", {300, 300});
        // Taller than its row: its top is higher, its middle still in the row.
        Make("B", {0, 320}, {200, 160});
        Make("A", {-300, 300});
        Make("D", {-300, 0});
        Make("Off", {0, 0})->interactable = false;
        Make("Hidden", {0, -300})->object().SetActive(false);
        Make("Faded", {300, -300})->object().AddComponent<CanvasGroup>()->alpha = 0.0f;
        Make("Outside", {3000, 0});
        ui.Frame();
    }
    Button* Make(const char* name, glm::vec2 pos, glm::vec2 size = {200, 100}) {
        auto* b = ui.Panel(name, nullptr, pos, size)->object().AddComponent<Button>();
        b->onClick.Add([this, name] { ++clicks[name]; });
        return b;
    }
    void Key(KeyCode key, bool shift = false) {
        Input& in = ui.world.input();
        if (shift) in.InjectKeyDown(keys::LeftShift);
        in.InjectKeyDown(key);
        in.InjectKeyUp(key);
        ui.Frame();
        if (shift) in.InjectKeyUp(keys::LeftShift);
    }
    std::string Focused() const { return ui.ui->focused() ? ui.ui->focused()->name() : "none"; }
    // The quads of the last frame in the focus ring's colour.
    std::vector<render::CanvasQuad> Ring() {
        std::vector<render::CanvasQuad> ring;
        for (const auto& q : ui.world.GetService<render::Renderer>()->canvas().Quads())
            if (q.color == ui.ui->focusRingColor) ring.push_back(q);
        return ring;
    }
};

TEST(KeyboardFocus, TabVisitsTheTappableButtonsInReadingOrderAndWraps) {
    struct Press {
        bool shift;
        const char* focused;
    };
    const Press presses[] = {{false, "A"}, {false, "B"}, {false, "C"}, {false, "D"},
                             {false, "E"}, {false, "A"}, {true, "E"},  {true, "D"}};
    Buttons b;
    for (const Press& p : presses) {
        b.Key(keys::Tab, p.shift);
        EXPECT_EQ(b.Focused(), p.focused) << (p.shift ? "Shift+Tab" : "Tab");
    }
    // Shift+Tab with nothing focused starts at the end.
    Buttons fresh;
    fresh.Key(keys::Tab, true);
    EXPECT_EQ(fresh.Focused(), "E");
    EXPECT_TRUE(b.clicks.empty());
    EXPECT_TRUE(b.scene->seen.empty()) << "the scene does not see the Tabs the interface took";
}

TEST(KeyboardFocus, EnterAndSpacePressTheFocusedButtonAndAPointerPressEndsTheFocus) {
    Buttons b;
    // Nothing focused: the scene keeps Space (its dice) and Enter, and no ring is drawn.
    b.Key(keys::Space);
    b.Key(keys::Enter);
    EXPECT_EQ(b.scene->seen, (std::vector<std::string>{"Space", "Enter"}));
    EXPECT_TRUE(b.Ring().empty());

    b.Key(keys::Tab);
    b.Key(keys::Space);
    b.Key(keys::Enter);
    EXPECT_EQ(b.clicks["A"], 2);
    EXPECT_EQ(b.scene->seen.size(), 2u) << "keys that pressed a button are not the scene's";

    // The ring: four quads just outside the button's rectangle, which in window pixels is
    // 100 × 50 around (640 - 150, 360 - 150).
    const auto ring = b.Ring();
    ASSERT_EQ(ring.size(), 4u);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& q : ring) {
        x0 = std::min(x0, q.rect.x);
        y0 = std::min(y0, q.rect.y);
        x1 = std::max(x1, q.rect.x + q.rect.w);
        y1 = std::max(y1, q.rect.y + q.rect.h);
    }
    const float out = b.ui.ui->focusRingGap + b.ui.ui->focusRingWidth;
    EXPECT_FLOAT_EQ(x0, 440.0f - out);
    EXPECT_FLOAT_EQ(x1, 540.0f + out);
    EXPECT_FLOAT_EQ(y0, 185.0f - out);
    EXPECT_FLOAT_EQ(y1, 235.0f + out);

    // A focused button that can no longer be tapped shows no ring and takes no key.
    b.ui.world.Find("A")->GetComponent<Button>()->interactable = false;
    b.Key(keys::Space);
    EXPECT_TRUE(b.Ring().empty());
    EXPECT_EQ(b.clicks["A"], 2);
    b.ui.world.Find("A")->GetComponent<Button>()->interactable = true;
    b.ui.Frame();
    EXPECT_EQ(b.Ring().size(), 4u);

    // A press anywhere, even on nothing, ends the focus.
    b.ui.world.input().InjectTap(b.ui.Window({0, 600}));
    b.ui.Frame();
    b.ui.Frame();
    EXPECT_EQ(b.Focused(), "none");
    EXPECT_TRUE(b.Ring().empty());
    b.Key(keys::Space);
    EXPECT_EQ(b.clicks["A"], 2);
    EXPECT_EQ(b.scene->seen.back(), "Space");
}

}  // namespace
}  // namespace platform::ui
