/*
 * Assembles the interface out of scene objects, from plain rectangles up to whole windows. The
 * larger builders stack the small ones: MakeRect creates and places an object, MakeLabel and
 * MakeImage put text or a picture on it, and the others add scripts and wire clicks to them. A
 * window is made around its script: detail::BuildWindow creates the tree, the caller attaches the
 * script, and detail::FinishWindow then adds the close button, which needs that script. Child
 * names matter, since FinishWindow and WindowFrameOf find the frame by its name.
 */
#include "content/ui/UiKit.h"

#include <algorithm>
#include <utility>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ButtonUIE.h"
#include "ui/ScrollTable.h"
#include "ui/SettingSwitcherUIE.h"
#include "ui/SpritesCollection.h"
#include "ui/TabsViewUIE.h"

namespace content::ui {

using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;

SceneObject* MakeCanvas(World& world, const std::string& name) {
    SceneObject* root = world.CreateObject(name);
    root->AddComponent<RectTransform>();
    root->AddComponent<platform::ui::Canvas>()->portraitResolution = kPortraitCanvas;
    return root;
}

RectTransform* MakeRect(World& world, SceneObject* parent, const std::string& name,
                        glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    SceneObject* o = world.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // Place takes the pivot second, while this builder takes it last; both are plain vec2, so a
    // swapped pair still compiles and only shows as a misplaced object.
    rt->Place(anchor, pivot, pos, size);
    return rt;
}

Text* MakeLabel(World& world, SceneObject* parent, const std::string& name, const std::string& text,
                float fontSize, glm::vec2 pos, glm::vec2 size,
                platform::ui::TextAlignment alignment, glm::vec4 color) {
    RectTransform* rt = MakeRect(world, parent, name, glm::vec2(0.5f), pos, size);
    auto* label = rt->object().AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    // Text lies over the control it names, so it must let the pointer through or it would catch
    // the taps meant for the button or tab below.
    label->raycastTarget = false;
    return label;
}

Image* MakeImage(World& world, SceneObject* parent, const std::string& name,
                 platform::ui::SpriteRef sprite, glm::vec2 pos, glm::vec2 size) {
    RectTransform* rt = MakeRect(world, parent, name, glm::vec2(0.5f), pos, size);
    auto* image = rt->object().AddComponent<Image>();
    image->sprite = std::move(sprite);
    // The parameter has been moved from by now, so the check reads the image's own copy. A sprite
    // with a border is sliced to keep its edges crisp at other sizes; an empty sprite or one
    // without a border keeps the default type.
    if (image->sprite && image->sprite->border != glm::vec4(0.0f))
        image->type = Image::Type::Sliced;
    return image;
}

Image* MakeDecor(World& world, SceneObject* parent, const std::string& name,
                 platform::ui::SpriteRef sprite, glm::vec2 pos, glm::vec2 size) {
    Image* image = MakeImage(world, parent, name, std::move(sprite), pos, size);
    image->raycastTarget = false;
    return image;
}

// Built on the first call and shared by the buttons and the window's close button, so a change to
// a clip or state here shows on them all. It is handed out as const because no single button may
// alter it.
std::shared_ptr<const platform::animation::AnimatorController> ButtonAnimator() {
    using namespace platform::animation;
    static std::shared_ptr<const AnimatorController> controller = [] {
        // The button shrinks to 92% at 0.08 s and is back at full size at 0.2 s.
        auto tap = std::make_shared<AnimationClip>("ButtonTap", 0.2f);
        tap->Scale("",
                   {{0.0f, glm::vec3(1.0f)}, {0.08f, glm::vec3(0.92f)}, {0.2f, glm::vec3(1.0f)}},
                   Interpolation::Smooth);
        // The mark falls 0.02 s after the deepest point of the squeeze, when the button is already
        // growing back.
        tap->Event(0.1f, ButtonUIE::kAnimationEvent, "ButtonTap");
        // The first and last keys are both 1.0, so one round joins the next without a jump.
        auto blink = std::make_shared<AnimationClip>("Blink", 0.9f, true);
        blink->Scale("",
                     {{0.0f, glm::vec3(1.0f)}, {0.45f, glm::vec3(1.07f)}, {0.9f, glm::vec3(1.0f)}},
                     Interpolation::Smooth);
        auto c = std::make_shared<AnimatorController>();
        // Idle plays no clip. The tap names Idle as the state to go on to, while Blink names none
        // and is left by the BlinkOff transition below.
        c->AddState("Idle", nullptr).AddState("ButtonTap", tap, "Idle").AddState("Blink", blink);
        c->AddTransition("", "BlinkOn", "Blink").AddTransition("Blink", "BlinkOff", "Idle");
        return c;
    }();
    return controller;
}

ButtonUIE* MakeButton(World& world, SceneObject* parent, const std::string& name,
                      const std::string& label, glm::vec2 pos, glm::vec2 size, ButtonStyle style) {
    Image* image = MakeImage(world, parent, name, ButtonSprite(style), pos, size);
    SceneObject& o = image->object();
    o.AddComponent<platform::animation::Animator>(ButtonAnimator());
    auto* button = o.AddComponent<ButtonUIE>();
    // A click only calls Tap on the script; callers attach their action to the ButtonUIE that is
    // returned. The lambda keeps an object reference and tests it, so it does nothing once the
    // script is gone.
    o.AddComponent<platform::ui::Button>()->onClick.Add(
        [ref = platform::ObjectRef<ButtonUIE>(button)] {
            if (ref) ref->Tap();
        });
    const glm::vec4 ink = style == ButtonStyle::Brass ? palette::Ink() : palette::Cream();
    // The font follows the button's height up to a cap: a height of 100 gives 42, and from about
    // 134 upwards it stays at 56. The text box is 40 narrower than the button, leaving 20 units
    // free on each side.
    Text* text = MakeLabel(world, &o, "Label", label, std::min(size.y * 0.42f, 56.0f), {0, 2},
                           size - glm::vec2(40, 10), platform::ui::TextAlignment::Center, ink);
    text->bold = true;
    text->wordWrapping = false;
    // One line; a long translation is drawn smaller rather than past the button's edge.
    text->minFontSize = text->fontSize * 0.7f;
    return button;
}

SettingSwitcherUIE* MakeSwitch(World& world, SceneObject* parent, const std::string& name,
                               glm::vec2 pos) {
    Image* track = MakeImage(world, parent, name, SwitchTrackSprite(), pos, {160, 80});
    SceneObject& o = track->object();
    auto* sw = o.AddComponent<SettingSwitcherUIE>();
    // On is at x = 0 on the right, off 67 units to the left.
    Image* handle = MakeImage(world, &o, "SwitcherHanle", SwitchHandleSprite(), {0, 0}, {80, 80});
    RectTransform* rt = handle->object().GetComponent<RectTransform>();
    // Replaces the centred placement from MakeImage: anchor and pivot both sit on the right edge,
    // so x = 0 is flush right. At 67 units to the left, the handle of 80 in a track of 160 still
    // stands 13 units clear of the left end.
    rt->Place({1.0f, 0.5f}, {1.0f, 0.5f}, {0, 0}, {80, 80});
    MakeImage(world, &handle->object(), "SwitcherHandleActive", SwitchHandleActiveSprite(), {0, 0},
              {80, 80});
    o.AddComponent<platform::ui::Button>()->onClick.Add(
        [ref = platform::ObjectRef<SettingSwitcherUIE>(sw)] {
            if (ref) ref->OnSwitcherClick();
        });
    return sw;
}

TabsViewUIE* MakeTabs(World& world, SceneObject* parent, const std::string& name, glm::vec2 pos,
                      glm::vec2 size, const std::array<std::string, 4>& labels) {
    RectTransform* root = MakeRect(world, parent, name, glm::vec2(0.5f), pos, size);
    SceneObject& o = root->object();
    auto* sprites = o.AddComponent<SpritesCollection>();
    sprites->sprites = TabSprites();
    const float tabH = 100.0f, tabW = size.x / 4.0f;
    // The views first, so the tabs are drawn over them.
    for (int i = 1; i <= 4; ++i) {
        // The view hangs from the bottom centre and is shorter by the height of the tabs, so it
        // ends where they begin.
        RectTransform* view = MakeRect(world, &o, "View" + std::to_string(i), {0.5f, 0.0f}, {0, 0},
                                       {size.x, size.y - tabH}, {0.5f, 0.0f});
        // The starting state must agree with the tab pictures below: view 1 is opaque and active,
        // the others are transparent and switched off.
        view->object().AddComponent<platform::ui::CanvasGroup>()->alpha = i == 1 ? 1.0f : 0.0f;
        if (i != 1) view->object().SetActive(false);
    }
    TabsViewUIE* tabs = o.AddComponent<TabsViewUIE>();
    tabs->tabsSprites = sprites;
    for (int i = 1; i <= 4; ++i) {
        // Tabs are placed by their centres from the top left corner. With a width of 1600, tabW is
        // 400 and the centres lie at 200, 600, 1000 and 1400; the extra 8 units make neighbours
        // overlap, so no gap shows between them.
        RectTransform* tab =
            MakeRect(world, &o, "Tab" + std::to_string(i), {0.0f, 1.0f},
                     {tabW * (static_cast<float>(i) - 0.5f), -tabH / 2.0f}, {tabW + 8.0f, tabH});
        // Pictures for tab 1 being selected: it gets sprite 0, tab 2 as its right neighbour gets
        // 2, and tabs 3 and 4 get the plain 1. The order is that of TabSprites.
        Image* image = MakeImage(world, &tab->object(), "TabImage" + std::to_string(i),
                                 sprites->GetSprite(i == 1 ? 0 : (i == 2 ? 2 : 1)), {0, 0},
                                 {tabW + 8.0f, tabH});
        image->type = Image::Type::Sliced;
        Text* label =
            MakeLabel(world, &tab->object(), "Label", labels[static_cast<std::size_t>(i - 1)],
                      40.0f, {0, -4}, {tabW - 20.0f, tabH - 20.0f});
        label->bold = true;
        // One line, as on every button; a long name comes out smaller.
        label->wordWrapping = false;
        label->minFontSize = 28.0f;
        // The number is captured by value, so each tab reports its own, counted from 1 like the
        // object names.
        tab->object().AddComponent<platform::ui::Button>()->onClick.Add(
            [ref = platform::ObjectRef<TabsViewUIE>(tabs), i] {
                if (ref) ref->OnTabClicked(i);
            });
    }
    // The first tab starts over its neighbours.
    o.FindChild("Tab1")->SetSiblingIndex(o.ChildCount() - 1);
    return tabs;
}

ScrollTable* MakeList(World& world, SceneObject* parent, const std::string& name, glm::vec2 pos,
                      glm::vec2 size, float rowHeight) {
    RectTransform* root = MakeRect(world, parent, name, glm::vec2(0.5f), pos, size);
    SceneObject& o = root->object();
    // A nearly invisible image makes the whole list area catch drags and the wheel.
    o.AddComponent<Image>()->color = glm::vec4(0, 0, 0, 0.001f);
    o.AddComponent<platform::ui::Mask>()->showMaskGraphic = false;
    auto* scroll = o.AddComponent<platform::ui::ScrollRect>();
    // Starts with no height. Anchor and pivot are at the top edge, so whatever height it is given
    // later extends downwards from the top of the list.
    RectTransform* content =
        MakeRect(world, &o, "Content", {0.5f, 1.0f}, {0, 0}, {size.x, 0}, {0.5f, 1.0f});
    content->object().AddComponent<KorviObject>();
    scroll->content = content;
    auto* table = o.AddComponent<ScrollTable>();
    table->rowHeight = rowHeight;
    table->topIndent = 6.0f;
    table->bottomIndent = 6.0f;
    table->rowBackground = RowSprite();
    // The scroll view and the table must point at the same object: one holds its rectangle, the
    // other its KorviObject, added above for this purpose.
    table->content = content->object().GetComponent<KorviObject>();
    return table;
}

namespace {

// Shrinks a window's frame on screens too small for it, so that its edges and close button stay
// in sight (a 4:3 screen is narrower than the layout's reference). Never enlarges it.
class FitOnScreen : public platform::Component {
public:
    // Size of the frame before scaling; while either side is zero, OnUpdate leaves the scale
    // alone.
    glm::vec2 frameSize{0.0f};

protected:
    // Measures the parent's rectangle on each update, so the fit follows a resized or turned
    // screen. It also overwrites any other scale set on this object, so animate a child instead.
    void OnUpdate() override {
        const SceneObject* root = object().parent();
        const auto* area = root ? root->GetComponent<RectTransform>() : nullptr;
        if (!area || frameSize.x <= 0.0f || frameSize.y <= 0.0f) return;
        // Room for the close button, which stands out of the frame's corner.
        constexpr float kMargin = 60.0f;
        const platform::ui::Rect screen = area->rect();
        // The tighter side decides. A frame of 1600 × 1200 in an area of 1440 × 2200 gives 1320 /
        // 1600 = 0.825 across and about 1.73 down, so the scale is 0.825; the 1.0 in the list
        // stops it from growing.
        const float scale = std::min({1.0f, (screen.width - 2.0f * kMargin) / frameSize.x,
                                      (screen.height - 2.0f * kMargin) / frameSize.y});
        // An area narrower than both margins gives a negative ratio; the floor of 0.1 keeps the
        // frame from being mirrored or vanishing.
        object().transform.localScale =
            glm::vec3(std::max(scale, 0.1f), std::max(scale, 0.1f), 1.0f);
    }
};

}  // namespace

namespace detail {

// Builds the tree up to the point where the script is needed. The background is created before the
// frame so that the frame is drawn over it, and both start with alpha 0.
SceneObject* BuildWindow(World& world, SceneObject* parent, const std::string& name,
                         glm::vec2 frameSize, const std::string& title) {
    SceneObject* root = world.CreateObject(name, parent);
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<platform::ui::CanvasGroup>();

    SceneObject* background = world.CreateObject("Background", root);
    background->AddComponent<RectTransform>()->Stretch(-200, -200, -200, -200);
    background->AddComponent<platform::ui::CanvasGroup>()->alpha = 0.0f;
    background->AddComponent<Image>()->color = palette::Backdrop();
    background->AddComponent<Dimmer>();

    Image* frame = MakeImage(world, root, "WindowFrame", FrameSprite(), {0, 0}, frameSize);
    frame->object().AddComponent<platform::ui::CanvasGroup>()->alpha = 0.0f;
    SceneObject* fo = &frame->object();
    fo->AddComponent<FitOnScreen>()->frameSize = frameSize;
    // The heading's centre is 70 below the frame's top edge. Its box leaves 130 units free on each
    // side, which keeps a long title clear of the close button, whose inner edge is 85 from the
    // corner.
    Text* heading = MakeLabel(world, fo, "Title", title, 60.0f, {0, frameSize.y / 2.0f - 70.0f},
                              {frameSize.x - 260.0f, 90.0f}, platform::ui::TextAlignment::Center,
                              palette::Brass());
    heading->bold = true;
    heading->wordWrapping = false;
    heading->minFontSize = 44.0f;
    return root;
}

// Call it once, after BuildWindow and with the script attached to the object that returned. The
// close button joins the frame before the caller's content, so content placed over that corner is
// drawn on top of it.
void FinishWindow(WindowUIE* window) {
    SceneObject* frame = window->object().FindChild("WindowFrame");
    World& world = window->world();
    Image* close = MakeImage(world, frame, "ButtonClose", CloseSprite(), {0, 0}, {110, 110});
    RectTransform* rt = close->object().GetComponent<RectTransform>();
    // Centred 30 units inside the top right corner, the button of 110 sticks out by 25 both ways;
    // FitOnScreen's margin of 60 leaves room for that.
    rt->Place({1.0f, 1.0f}, {0.5f, 0.5f}, {-30, -30}, {110, 110});
    SceneObject& o = close->object();
    o.AddComponent<platform::animation::Animator>(ButtonAnimator());
    auto* button = o.AddComponent<ButtonUIE>();
    o.AddComponent<platform::ui::Button>()->onClick.Add(
        [ref = platform::ObjectRef<ButtonUIE>(button)] {
            if (ref) ref->Tap();
        });
    // Closing hangs on the script's OnTap and not on the raw click, so it goes through ButtonUIE
    // like the action of other buttons.
    button->OnTap.Add([ref = platform::ObjectRef<WindowUIE>(window)](ButtonUIE*) {
        if (ref) ref->Close();
    });
    window->buttonClose = &o;
}

}  // namespace detail

// Passes a null window through as null, so the result needs a check wherever the window may be
// missing.
SceneObject* WindowFrameOf(WindowUIE* window) {
    return window ? window->object().FindChild("WindowFrame") : nullptr;
}

}  // namespace content::ui
