// The progression's panels and windows: the profile panel, the wins panel and the chest of the
// main menu, and the new-level, award, quest and nickname windows.

#include "content/menus/ProgressionWindows.h"

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "app/Settings.h"
#include "content/menus/MainMenuScene.h"
#include "content/menus/MenuArt.h"
#include "content/menus/ProgressionArt.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiKit.h"
#include "data/LocalizationManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "profile/AwardWnd.h"
#include "profile/ChangeNickWndUIE.h"
#include "profile/ImageDimEffect.h"
#include "profile/NewLevelWndUIE.h"
#include "profile/NicknamePanelUIE.h"
#include "profile/TaskWindowUIE.h"
#include "profile/UIEChest.h"
#include "profile/WinsPanelUIE.h"
#include "ui/ButtonUIE.h"
#include "ui/LayoutHelpers.h"
#include "ui/PointerHandlers.h"

namespace menus {
namespace {

namespace kit = content::ui;
using platform::ObjectRef;
using platform::SceneObject;
using platform::World;
using platform::animation::AnimationClip;
using platform::animation::AnimatorController;
using platform::animation::Interpolation;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;
using platform::ui::TextAlignment;

// Wires a tap to a call on the target. The handler holds an ObjectRef rather than the raw pointer
// and tests it at each tap, so a tap that comes after the target has gone does nothing. T follows
// the pointer passed in, which is why BuildNewLevel casts its window to WindowUIE first.
template <typename T, typename F>
void OnTap(ButtonUIE* button, T* target, F action) {
    button->OnTap.Add([ref = ObjectRef<T>(target), action](ButtonUIE*) {
        if (ref) action(*ref.Get());
    });
}

// --- animations ---

void SetAlpha(SceneObject& o, float alpha) {
    // The setter for the clips' alpha tracks. It changes alpha alone, so an image keeps its tint,
    // and an object without an Image is left as it is.
    if (auto* image = o.GetComponent<Image>()) image->color.a = alpha;
}

// Makes a controller whose first state has no clip. With no clip playing, an object looks the way
// its builder left it, so BuildAward gives its rays, glow, light and key starting alphas that
// match the first keys of their clips.
std::shared_ptr<AnimatorController> Controller(const char* idle) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState(idle, nullptr);
    return c;
}

// The key flies down into the chest's lock, turns (seen edge-on for a moment) and fades. The
// interface canvas draws its images upright, so turning is a squeeze, not a rotation.
std::shared_ptr<const AnimatorController> KeyAnimator() {
    // Built on first use and shared by later callers; it is const, so one user can't change it for
    // another. The same holds for the other animators below.
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto move = std::make_shared<AnimationClip>("Move", 0.9f);
        // Times are in seconds. The flight ends at 0.55, when the key is at y = -150 and 0.55 of
        // its size. The turn then narrows x alone to 0.12 at 0.65 and widens it again by 0.75, and
        // the fade fills the remaining time to 0.9. Changing one time means moving the matching
        // keys in the other tracks as well.
        move->Position("", {{0.0f, {0, 390, 0}}, {0.55f, {0, -150, 0}}}, Interpolation::Smooth);
        move->Scale("", {{0.0f, glm::vec3(1.0f)},
                         {0.55f, glm::vec3(0.55f)},
                         {0.65f, {0.12f, 0.55f, 1.0f}},
                         {0.75f, glm::vec3(0.55f)}});
        move->Float("", SetAlpha, {{0.0f, 1.0f}, {0.75f, 1.0f}, {0.9f, 0.0f}});
        auto c = Controller("Idle");
        c->AddState("Move", move);
        c->AddTransition("", "Move", "Move");
        return c;
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> LightAnimator() {
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto light = std::make_shared<AnimationClip>("Light", 0.45f);
        // The scale starts at 0.05 in y, nearly flat. BuildAward puts the beam's pivot on its
        // bottom edge, so this growth shoots upwards out of the chest instead of spreading from
        // the middle. Full alpha comes at 0.3, before the beam has reached its height at 0.45.
        light->Scale("", {{0.0f, {0.6f, 0.05f, 1}}, {0.45f, {1, 1, 1}}}, Interpolation::Smooth);
        light->Float("", SetAlpha, {{0.0f, 0.0f}, {0.3f, 1.0f}});
        auto c = Controller("Dark");
        c->AddState("Light", light);
        return c;
    }();
    return controller;
}

// The glow swells in, then breathes.
std::shared_ptr<const AnimatorController> ShineAnimator() {
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto shine = std::make_shared<AnimationClip>("Shine", 0.5f);
        shine->Scale("", {{0.0f, glm::vec3(0.3f)}, {0.5f, glm::vec3(1.0f)}}, Interpolation::Smooth);
        shine->Float("", SetAlpha, {{0.0f, 0.0f}, {0.5f, 0.9f}});
        // The breathing clip starts from the scale 1 and alpha 0.9 that Shine ends with, and its
        // last keys equal its first, so neither the hand-over nor the loop shows a jump.
        auto breathe = std::make_shared<AnimationClip>("ShineBreathe", 2.4f, true);
        breathe->Scale("",
                       {{0.0f, glm::vec3(1.0f)}, {1.2f, glm::vec3(1.08f)}, {2.4f, glm::vec3(1.0f)}},
                       Interpolation::Smooth);
        breathe->Float("", SetAlpha, {{0.0f, 0.9f}, {1.2f, 0.7f}, {2.4f, 0.9f}},
                       Interpolation::Smooth);
        auto c = Controller("Dark");
        c->AddState("Shine", shine, "ShineBreathe").AddState("ShineBreathe", breathe);
        return c;
    }();
    return controller;
}

// The award rises out of the chest, overshoots a little and settles.
std::shared_ptr<const AnimatorController> AwardAnimator() {
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto rise = std::make_shared<AnimationClip>("AwardAppearance", 0.6f);
        // Positions are relative to ChestMask. The last key, y = 4, is also where BuildAward
        // places the award, so the two numbers belong together. The climb passes that height to y
        // = 20 and scale 1.1 at 0.45 before coming back.
        rise->Position("", {{0.0f, {0, -330, 0}}, {0.45f, {0, 20, 0}}, {0.6f, {0, 4, 0}}},
                       Interpolation::Smooth);
        rise->Scale("",
                    {{0.0f, glm::vec3(0.35f)}, {0.45f, glm::vec3(1.1f)}, {0.6f, glm::vec3(1.0f)}},
                    Interpolation::Smooth);
        auto c = Controller("Hidden");
        c->AddState("AwardAppearance", rise);
        return c;
    }();
    return controller;
}

// The rays open out, then breathe for as long as the window stays.
std::shared_ptr<const AnimatorController> RaysAnimator() {
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto show = std::make_shared<AnimationClip>("RaysShow", 0.5f);
        show->Scale("", {{0.0f, glm::vec3(0.2f)}, {0.5f, glm::vec3(1.0f)}}, Interpolation::Smooth);
        show->Float("", SetAlpha, {{0.0f, 0.0f}, {0.5f, 0.85f}});
        auto breathe = std::make_shared<AnimationClip>("RaysBreathe", 3.0f, true);
        breathe->Scale("",
                       {{0.0f, glm::vec3(1.0f)}, {1.5f, glm::vec3(1.07f)}, {3.0f, glm::vec3(1.0f)}},
                       Interpolation::Smooth);
        breathe->Float("", SetAlpha, {{0.0f, 0.85f}, {1.5f, 0.55f}, {3.0f, 0.85f}},
                       Interpolation::Smooth);
        auto c = Controller("Hidden");
        c->AddState("RaysShow", show, "RaysBreathe").AddState("RaysBreathe", breathe);
        return c;
    }();
    return controller;
}

// A ring of twinkles bunched on one side, turning round its middle: the state `state` turns the
// twinkles' places (the canvas draws images upright, so the ring turns by moving them), while
// each twinkle swells and shrinks on its own beat.
Image* SparkleRing(World& world, SceneObject* parent, const char* name, const char* state,
                   std::uint64_t seed, glm::vec2 pos, float radius, bool clockwise) {
    struct Twinkle {
        float distance, angle, size, phase;
    };
    // The track's setter below keeps this list and reads it long after the function has returned,
    // hence the shared ownership. Entry i belongs to child i of the ring, so the order of creation
    // matters.
    auto twinkles = std::make_shared<std::vector<Twinkle>>();
    platform::Random random(seed);
    for (int i = 0; i < 14; ++i) {
        // Angles end up within 1.55 radians either side of 0 for one twinkle in three and within
        // 0.95 for the others: a dense bunch with a few stragglers.
        const float spread = i % 3 == 0 ? 3.1f : 1.9f;
        twinkles->push_back({random.Range(0.55f, 0.95f) * radius,
                             random.Range(-spread, spread) * 0.5f, random.Range(24.0f, 64.0f),
                             random.Range(0.0f, 6.28f)});
    }
    Image* ring = kit::MakeDecor(world, parent, name, nullptr, pos, glm::vec2(2.0f * radius));
    ring->color = glm::vec4(0.0f);
    for (const Twinkle& t : *twinkles)
        kit::MakeDecor(world, &ring->object(), "Twinkle", art::Spark(), {0, 0}, glm::vec2(t.size));
    const float sign = clockwise ? -1.0f : 1.0f;
    const float period = clockwise ? 7.0f : 9.0f;
    auto turn = std::make_shared<AnimationClip>(state, period, true);
    turn->Float("",
                [twinkles, sign](SceneObject& o, float turned) {
                    // The track feeds in the angle turned so far, from 0 to a full circle in one
                    // period. Both counts bound the loop in case the ring's children and the list
                    // differ in number. Until this state plays, the twinkles lie together at the
                    // ring's middle.
                    for (std::size_t i = 0; i < o.ChildCount() && i < twinkles->size(); ++i) {
                        const Twinkle& t = (*twinkles)[i];
                        const float a = t.angle + sign * turned;
                        SceneObject* child = o.Child(i);
                        child->transform.localPosition =
                            glm::vec3(t.distance * std::cos(a), t.distance * std::sin(a), 0.0f);
                        // The beat runs between 0.5 and 1. Nine is a whole number of beats for
                        // each turn, so when turned wraps from 2 pi to 0 the sine is where it
                        // began; a fractional factor would make the sizes jump at each loop.
                        const float beat = 0.75f + 0.25f * std::sin(turned * 9.0f + t.phase);
                        child->transform.localScale = glm::vec3(beat);
                    }
                },
                {{0.0f, 0.0f}, {period, 6.2831853f}});
    auto c = Controller("Still");
    c->AddState(state, turn);
    ring->object().AddComponent<platform::animation::Animator>(std::move(c));
    return ring;
}

// Sparks thrown out of the middle of its object while it is shown: small star images that fly,
// fall, shrink and fade. The interface canvas draws no particle systems (they belong to the 3D
// pass), so the sparks are images of their own, moved each frame. Their scatter draws from a
// source of their own with a fixed seed: they are only looks and take nothing from the run's
// seeded draws, so a seeded run replays the same.
class UISparks : public platform::Component {
public:
    // With the values here a burst of 14 leaves each 0.35 seconds and lives 1.3, so about four
    // bursts, some 56 sparks, are in flight at once. Speeds and gravity are in canvas units and
    // seconds.
    int perBurst = 14;
    float burstInterval = 0.35f;
    float speedMin = 260.0f, speedMax = 620.0f;
    float lifetime = 1.3f;
    float gravity = -420.0f;

protected:
    // Zero makes the first burst leave on the first update after the object is shown, not an
    // interval later.
    void OnEnable() override { untilBurst_ = 0.0f; }
    void OnUpdate() override {
        const float dt = world().time().deltaTime;
        untilBurst_ -= dt;
        if (untilBurst_ <= 0.0f) {
            // Adding the interval instead of setting it keeps the overshoot: with 0.01 left and a
            // frame of 0.03 the count is -0.02, then 0.33, so the average rate doesn't drift with
            // frame length. A long frame gives a single burst, and later frames catch up.
            untilBurst_ += burstInterval;
            for (int i = 0; i < perBurst; ++i)
                Emit();
        }
        // Runs after the bursts, so a new or reused spark gets its scale and alpha here in the
        // same update. Emit may grow sparks_, which would break this loop if it were called from
        // inside it.
        for (Spark& s : sparks_) {
            SceneObject* o = s.object.Get();
            if (!o || !o->activeSelf()) continue;
            s.age += dt;
            if (s.age >= lifetime) {
                // A burnt-out spark is switched off, not destroyed; that marks it as free for Emit
                // to reuse.
                o->SetActive(false);
                continue;
            }
            s.velocity.y += gravity * dt;
            s.velocity *= 1.0f - 0.9f * dt;
            o->transform.localPosition += glm::vec3(s.velocity * dt, 0.0f);
            const float life = s.age / lifetime;
            o->transform.localScale = glm::vec3(s.size * (1.0f - 0.6f * life));
            // Sparks flicker as they burn out.
            const float flicker =
                life > 0.6f ? 0.55f + 0.45f * float(int(s.age * 30.0f) & 1) : 1.0f;
            // Alpha falls with the square of life, slowly at first: 0.75 at half life. Past 0.6 of
            // its life the flicker switches between 0.55 and 1 thirty times a second. The Image is
            // used unchecked because Emit creates each spark as one.
            o->GetComponent<Image>()->color.a = (1.0f - life * life) * flicker;
        }
    }

private:
    struct Spark {
        ObjectRef<SceneObject> object;
        glm::vec2 velocity{0.0f};
        float age = 0.0f, size = 1.0f;
    };

    // Launches one spark. It takes the first idle one from the pool and creates an image only when
    // it finds none, so sparks are recycled from burst to burst instead of being made anew.
    void Emit() {
        Spark* slot = nullptr;
        for (Spark& s : sparks_) {
            if (s.object && !s.object->activeSelf()) {
                slot = &s;
                break;
            }
        }
        if (!slot) {
            sparks_.push_back({});
            // Taken after push_back, since growing the vector may move its elements and leave
            // older pointers dangling.
            slot = &sparks_.back();
            Image* image =
                kit::MakeImage(world(), &object(), "Spark", art::Spark(), {0, 0}, {56, 56});
            image->raycastTarget = false;
            slot->object = &image->object();
        }
        SceneObject* o = slot->object.Get();
        o->SetActive(true);
        const float angle = random_.Range(0.15f, 2.99f);  // upwards, in a wide fan
        const float speed = random_.Range(speedMin, speedMax);
        slot->velocity = speed * glm::vec2(std::cos(angle), std::sin(angle));
        slot->age = 0.0f;
        slot->size = random_.Range(0.4f, 1.1f);
        o->transform.localPosition = glm::vec3(random_.Range(-40.0f, 40.0f), -120.0f, 0.0f);
        o->GetComponent<Image>()->color =
            random_.Value() < 0.5f ? glm::vec4(1, 0.93f, 0.7f, 1) : glm::vec4(1, 0.8f, 0.4f, 1);
    }

    platform::Random random_{0x5a7c5};
    std::vector<Spark> sparks_;
    float untilBurst_ = 0.0f;
};

Image* Animated(World& world, SceneObject* parent, const char* name, platform::ui::SpriteRef sprite,
                glm::vec2 pos, glm::vec2 size, std::shared_ptr<const AnimatorController> c,
                float alpha) {
    Image* image = kit::MakeDecor(world, parent, name, std::move(sprite), pos, size);
    image->color.a = alpha;
    image->object().AddComponent<platform::animation::Animator>(std::move(c));
    return image;
}

// --- windows ---

SceneObject* BuildNewLevel(World& world, SceneObject* parent) {
    // Returns the window's root, as the other template builders do. LevelNum and WinsNum are
    // created empty: they depend on the player's progress, which isn't read here.
    auto* window = kit::MakeWindow<NewLevelWndUIE>(world, parent, "NewLevelWndUIE", {1300, 1100},
                                                   Localized("new_level", "New level!"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 brass = kit::palette::Brass(), cream = kit::palette::Cream();
    kit::MakeDecor(world, frame, "Glow", art::Glow(), {0, 230}, {620, 620})->color.a = 0.55f;
    kit::MakeDecor(world, frame, "Star", art::StarIcon(), {0, 230}, {380, 380});
    Text* level = kit::MakeLabel(world, frame, "LevelNum", "", 120, {0, 222}, {300, 160},
                                 TextAlignment::Center, kit::palette::Ink());
    level->bold = true;
    // Falls back to one key when the global object or its settings are missing. The number is read
    // while the window is built, so the text below, "+2 key" for a setting of 2, doesn't follow a
    // later change.
    const std::int32_t keys = G::O && G::O->Settings ? G::O->Settings->keysForNewLevel : 1;
    kit::MakeDecor(world, frame, "Key", art::KeyIcon(), {-190, -10}, {170, 170});
    Text* keyText = kit::MakeLabel(
        world, frame, "KeyText", "+" + std::to_string(keys) + " " + Localized("key_reward", "key"),
        64, {165, -10}, {510, 110}, TextAlignment::Left, brass);
    keyText->bold = true;
    // One line: the word for a key is long in some languages.
    keyText->wordWrapping = false;
    keyText->minFontSize = 48.0f;
    kit::MakeLabel(world, frame, "WinsCaption",
                   Localized("wins_to_next_level", "Wins to the next level"), 48, {0, -160},
                   {1100, 80}, TextAlignment::Center, cream);
    kit::MakeLabel(world, frame, "WinsNum", "", 76, {0, -250}, {400, 100}, TextAlignment::Center,
                   brass)
        ->bold = true;
    ButtonUIE* ok = kit::MakeButton(world, frame, "OkButton", Localized("ok", "OK"), {0, -410},
                                    {440, 130}, kit::ButtonStyle::Felt);
    OnTap(ok, static_cast<WindowUIE*>(window), [](WindowUIE& w) { w.Close(); });
    return &window->object();
}

// Builds the award window as it stands before the chest opens: Magic and the button group at alpha
// 0, the award, its two views and the sparks inactive. No animation is started here; the states
// defined by KeyAnimator, LightAnimator and the others wait to be played.
SceneObject* BuildAward(World& world, SceneObject* parent) {
    // Tall enough that the Take button, once it has risen to its place, stands inside the
    // frame's border.
    auto* window = kit::MakeWindow<AwardWnd>(world, parent, "AwardWindowUIE", {1500, 1360},
                                             Localized("award_title", "Your award"));
    SceneObject* frame = kit::WindowFrameOf(window);
    RectTransform* magicRect =
        kit::MakeRect(world, frame, "Magic", {0.5f, 0.5f}, {0, 0}, {1400, 1000});
    SceneObject* magic = &magicRect->object();
    magic->AddComponent<platform::ui::CanvasGroup>()->alpha = 0.0f;

    Animated(world, magic, "Rays", art::Rays(), {0, 100}, {1100, 1100}, RaysAnimator(), 0.0f)
        ->object()
        .transform.localScale = glm::vec3(0.2f);
    Animated(world, magic, "Shine", art::Glow(), {0, 100}, {900, 900}, ShineAnimator(), 0.0f);
    Image* light = Animated(world, magic, "LightFromChest", art::LightBeam(), {0, -190}, {520, 760},
                            LightAnimator(), 0.0f);
    // Places the beam again with its pivot at the bottom middle. The lower edge then sits at y =
    // -190, by the chest's rim, and stays there while LightAnimator stretches the beam.
    light->object().GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.0f}, {0, -190},
                                                         {520, 760});
    Image* chest =
        kit::MakeDecor(world, magic, "Chest", art::ChestFrames().front(), {0, -200}, {440, 440});
    auto* frames = chest->object().AddComponent<ImageAnimation>();
    frames->sprites = art::ChestFrames();
    frames->loop = false;
    frames->spritePerFrame = 4;

    // Above the chest's rim: the award rises from inside the chest, hidden below the rim until
    // it is out.
    RectTransform* maskRect =
        kit::MakeRect(world, magic, "ChestMask", {0.5f, 0.5f}, {0, 186}, {1400, 746});
    // The mask is centred on y = 186 and 746 high, so its lower edge is at -187. The rim, at
    // picture row 124 of 256 in a 440 chest centred on -200, comes to about -193. Moving or
    // resizing the chest means moving this edge, and the beam's foot, along with it.
    SceneObject* maskObject = &maskRect->object();
    auto* maskImage = maskObject->AddComponent<Image>();
    maskImage->color = glm::vec4(1, 1, 1, 0.001f);
    maskImage->raycastTarget = false;
    maskObject->AddComponent<platform::ui::Mask>()->showMaskGraphic = false;
    RectTransform* awardRect =
        kit::MakeRect(world, maskObject, "Award", {0.5f, 0.5f}, {0, 4}, {520, 560});
    SceneObject* award = &awardRect->object();
    award->AddComponent<platform::animation::Animator>(AwardAnimator());
    // Inactive until it is time to rise; otherwise the award would show at its final place as soon
    // as Magic became visible.
    award->SetActive(false);
    const glm::vec4 cream = kit::palette::Cream(), brass = kit::palette::Brass();
    // Chip and Avatar are alternatives on the same spot, each with its own backing disc, picture
    // and caption. Both start inactive, so one of them has to be switched on along with the award.
    SceneObject* chipView =
        &kit::MakeRect(world, award, "Chip", {0.5f, 0.5f}, {0, 0}, {520, 560})->object();
    kit::MakeDecor(world, chipView, "ChipShadow", kit::DiscSprite(), {0, -20}, {400, 400})->color =
        glm::vec4(0, 0, 0, 0.3f);
    kit::MakeDecor(world, chipView, "ChipImg", nullptr, {0, -10}, {380, 380})->preserveAspect =
        true;
    kit::MakeLabel(world, chipView, "ChipCaption", Localized("award_chips", "New checkers!"), 56,
                   {0, 228}, {900, 90}, TextAlignment::Center, cream)
        ->bold = true;
    chipView->SetActive(false);
    SceneObject* avatarView =
        &kit::MakeRect(world, award, "Avatar", {0.5f, 0.5f}, {0, 0}, {520, 560})->object();
    kit::MakeDecor(world, avatarView, "AvatarFrame", kit::DiscSprite(), {0, -10}, {390, 390})
        ->color = brass;
    kit::MakeDecor(world, avatarView, "AvatarImg", kit::DiscSprite(), {0, -10}, {360, 360})
        ->preserveAspect = true;
    kit::MakeLabel(world, avatarView, "AvatarCaption", Localized("award_avatar", "New avatar!"), 56,
                   {0, 228}, {900, 90}, TextAlignment::Center, cream)
        ->bold = true;
    avatarView->SetActive(false);

    RectTransform* sparksRect =
        kit::MakeRect(world, magic, "Sparks", {0.5f, 0.5f}, {0, 120}, {1400, 1000});
    // One object carries the two rings and the bursts, so a single SetActive shows or stops them
    // all, and showing it restarts the burst timer through OnEnable. The rings use different seeds
    // and opposite directions, so they don't look like copies.
    SceneObject* sparks = &sparksRect->object();
    SparkleRing(world, sparks, "SparksLeft", "SparksLeftRotate", 3, {-260, 40}, 360, false);
    SparkleRing(world, sparks, "SparksRight", "SparksRightRotate", 8, {260, 40}, 360, true);
    sparks->AddComponent<UISparks>();
    sparks->SetActive(false);

    Animated(world, magic, "Key", art::KeyDownIcon(), {0, 390}, {220, 220}, KeyAnimator(), 1.0f);

    // Unseen below its place, and so not to be tapped, until it rises with the award.
    RectTransform* group =
        kit::MakeRect(world, frame, "GetButtonGroup", {0.5f, 0.5f}, {0, -900}, {560, 150});
    group->object().AddComponent<platform::ui::CanvasGroup>()->alpha = 0.0f;
    ButtonUIE* get =
        kit::MakeButton(world, &group->object(), "GetButton", Localized("award_get", "Take"),
                        {0, 0}, {520, 140}, kit::ButtonStyle::Felt);
    OnTap(get, window, [](AwardWnd& w) { w.OnButtonGetPress(); });
    return &window->object();
}

// One view of the quest window with its button; every button but the close button ends the
// window once its tag is raised.
SceneObject* QuestView(World& world, SceneObject* frame, const char* name) {
    // All four quest views fill the same place and start inactive, so that one can be shown at a
    // time. The KorviObject is what BuildQuest hands to the window as its handle on the view.
    RectTransform* rect = kit::MakeRect(world, frame, name, {0.5f, 0.5f}, {0, 0}, {1400, 900});
    rect->object().AddComponent<KorviObject>();
    rect->object().SetActive(false);
    return &rect->object();
}

void QuestButton(World& world, SceneObject* view, TaskWindowUIE* window, const char* name,
                 const std::string& label, TaskWindowUIE::ButtonTag tag) {
    // A press only passes the tag to the window. Closing is left to the listener BuildQuest adds
    // to taskWndButtonEvent, so the buttons need no closing code of their own.
    ButtonUIE* b =
        kit::MakeButton(world, view, name, label, {0, -330}, {560, 130}, kit::ButtonStyle::Felt);
    OnTap(b, window, [tag](TaskWindowUIE& w) { w.OnButtonPress(tag); });
}

SceneObject* BuildQuest(World& world, SceneObject* parent) {
    using Tag = TaskWindowUIE::ButtonTag;
    auto* window = kit::MakeWindow<TaskWindowUIE>(world, parent, "TaskWindowUIE", {1400, 900}, "");
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 brass = kit::palette::Brass(), cream = kit::palette::Cream();
    auto title = [&](SceneObject* view, const char* name, const std::string& text) {
        Text* t = kit::MakeLabel(world, view, name, text, 64, {0, 340}, {1100, 100},
                                 TextAlignment::Center, brass);
        t->bold = true;
        t->richText = true;
    };

    SceneObject* start = QuestView(world, frame, "StartView");
    title(start, "Title", "");
    kit::MakeLabel(world, start, "TaskText", "", 56, {0, 40}, {1160, 360}, TextAlignment::Center,
                   cream);
    QuestButton(world, start, window, "StartButton", Localized("quest_start", "Start"), Tag::Start);

    SceneObject* complete = QuestView(world, frame, "CompleteView");
    title(complete, "CompleteTitle", Localized("quest_complete", "Quest complete!"));
    kit::MakeDecor(world, complete, "Key", art::KeyIcon(), {-130, 60}, {200, 200});
    // Reads the reward the window holds at build time, so a reward set later has to be written
    // into RewardText again.
    kit::MakeLabel(world, complete, "RewardText", "+" + std::to_string(window->reward), 90,
                   {110, 60}, {300, 140}, TextAlignment::Left, brass)
        ->bold = true;
    QuestButton(world, complete, window, "CompleteButton", Localized("award_get", "Take"),
                Tag::Complete);

    SceneObject* failed = QuestView(world, frame, "FailView");
    title(failed, "FailTitle", Localized("quest_failed", "Quest failed"));
    kit::MakeLabel(world, failed, "FailText",
                   Localized("quest_failed_text", "Better luck with the next one"), 52, {0, 60},
                   {1160, 200}, TextAlignment::Center, cream);
    QuestButton(world, failed, window, "NextTaskButton", Localized("quest_next", "Next quest"),
                Tag::NextTask);

    SceneObject* progress = QuestView(world, frame, "ProgressView");
    title(progress, "Title", "");
    kit::MakeLabel(world, progress, "ProgressText", Localized("quest_in_progress", "In progress"),
                   56, {0, 60}, {1160, 200}, TextAlignment::Center, cream);
    QuestButton(world, progress, window, "ContinueButton", Localized("continue", "Continue"),
                Tag::Continue);

    window->startView = start->GetComponent<KorviObject>();
    window->completeView = complete->GetComponent<KorviObject>();
    window->failedView = failed->GetComponent<KorviObject>();
    window->progressView = progress->GetComponent<KorviObject>();
    // The close button reports Exit, then closes as every window's does.
    if (auto* close = window->buttonClose.Get()) {
        if (auto* b = close->GetComponent<ButtonUIE>())
            OnTap(b, window, [](TaskWindowUIE& w) { w.OnButtonPress(Tag::Exit); });
    }
    // Exit is left out because the close button closes the window by itself; without the test the
    // window would be told to close twice.
    window->taskWndButtonEvent.Add([ref = ObjectRef<TaskWindowUIE>(window)](Tag tag) {
        if (ref && tag != Tag::Exit) ref->Close();
    });
    return &window->object();
}

// One avatar of the strip, built both as the first item in BuildChangeNick and as the registered
// item template. The brass disc of 230 behind the avatar of 196 shows as a ring 17 wide.
SceneObject* BuildAvatarItem(World& world, SceneObject* parent) {
    Image* bg = kit::MakeImage(world, parent, "AvatarItem", kit::DiscSprite(), {0, 0}, {230, 230});
    bg->color = glm::vec4(0, 0, 0, 0.3f);
    SceneObject& o = bg->object();
    o.AddComponent<KorviObject>();
    o.AddComponent<ClickHandler>();
    kit::MakeDecor(world, &o, "BgSelected", kit::DiscSprite(), {0, 0}, {230, 230})->color =
        kit::palette::Brass();
    kit::MakeDecor(world, &o, "Avatar", kit::DiscSprite(), {0, 0}, {196, 196})->preserveAspect =
        true;
    return &o;
}

SceneObject* BuildChangeNick(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<ChangeNickWndUIE>(world, parent, "ChangeNickWndUIE",
                                                     {1700, 1060}, Localized("profile", "Profile"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 cream = kit::palette::Cream();
    kit::MakeLabel(world, frame, "AvatarsCaption", Localized("choose_avatar", "Your avatars"), 48,
                   {0, 350}, {1300, 80}, TextAlignment::Center, cream);

    // A strip of avatars that scrolls sideways once it is wider than the window.
    RectTransform* viewRect =
        kit::MakeRect(world, frame, "AvatarsView", {0.5f, 0.5f}, {0, 170}, {1460, 270});
    SceneObject* view = &viewRect->object();
    view->AddComponent<Image>()->color = glm::vec4(0, 0, 0, 0.18f);
    view->AddComponent<platform::ui::Mask>();
    auto* scroll = view->AddComponent<platform::ui::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    // Anchored and pivoted at the left edge with zero width: the fitter below sets the width, and
    // the row grows to the right from a fixed start.
    RectTransform* content =
        kit::MakeRect(world, view, "Content", {0.0f, 0.5f}, {0, 0}, {0, 270}, {0.0f, 0.5f});
    // The row is 48 of padding plus 230 for each avatar and 24 between neighbours. Five take 48 +
    // 1150 + 96 = 1294 and fit in the view's 1460; six take 1548, and the strip scrolls.
    auto* row = content->object().AddComponent<platform::ui::HorizontalLayoutGroup>();
    row->spacing = 24;
    row->padding = {24, 24, 20, 20};
    row->childAlignment = platform::ui::ChildAlignment::MiddleLeft;
    content->object().AddComponent<platform::ui::ContentSizeFitter>()->horizontalFit =
        platform::ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    scroll->viewport = viewRect;
    BuildAvatarItem(world, &content->object());

    kit::MakeLabel(world, frame, "NicknameCaption", Localized("nickname", "Nickname"), 48, {0, -40},
                   {1300, 80}, TextAlignment::Center, cream);
    RectTransform* panelRect =
        kit::MakeRect(world, frame, "NicknamePanel", {0.5f, 0.5f}, {0, -150}, {1100, 130});
    SceneObject* panel = &panelRect->object();
    RectTransform* fieldRect =
        kit::MakeRect(world, panel, "InputField", {0.5f, 0.5f}, {-60, 0}, {960, 120});
    auto* fieldBg = fieldRect->object().AddComponent<Image>();
    fieldBg->sprite = kit::RowSprite();
    fieldBg->type = Image::Type::Sliced;
    auto* field = fieldRect->object().AddComponent<platform::ui::InputField>();
    field->characterLimit = 20;
    const glm::vec4 ink = kit::palette::Ink();
    Text* text = kit::MakeLabel(world, &fieldRect->object(), "Text", "", 54, {0, 0}, {900, 100},
                                TextAlignment::Left, ink);
    text->wordWrapping = false;
    Text* hint = kit::MakeLabel(world, &fieldRect->object(), "Placeholder",
                                Localized("nickname_hint", "Type a nickname"), 50, {0, 0},
                                {900, 100}, TextAlignment::Left, glm::vec4(glm::vec3(ink), 0.45f));
    hint->wordWrapping = false;
    field->textComponent = text;
    field->placeholder = hint;
    // Sits in the gap to the right of the field: the field ends at -60 + 480 = 420 and this icon
    // begins at 440.
    kit::MakeDecor(world, panel, "Galko", art::CheckIcon(), {490, 0}, {100, 100});

    ButtonUIE* change = kit::MakeButton(world, frame, "ChangeButton", Localized("change", "Change"),
                                        {0, -380}, {520, 140}, kit::ButtonStyle::Felt);
    ObjectRef<ChangeNickWndUIE> ref(window);
    field->onValueChanged.Add([ref](const std::string& value) {
        if (ref) ref->OnNicknameInput(value);
    });
    OnTap(change, window, [](ChangeNickWndUIE& w) { w.OnChangeButtonPressed(); });
    window->avatarsView = KorviObject::GetOrAdd(*view);
    window->nicknamePanel = KorviObject::GetOrAdd(*panel);
    return &window->object();
}

}  // namespace

// --- the panels of the main menu ---

void BuildProfilePanel(World& world, SceneObject* place) {
    // Turns an existing object into the panel. It must already have a RectTransform with its final
    // size, since the layout below reads that size once.
    auto* bg = place->AddComponent<Image>();
    bg->sprite = kit::ButtonSprite(kit::ButtonStyle::Wood);
    bg->type = Image::Type::Sliced;
    auto* panel = place->AddComponent<NicknamePanelUIE>();
    place->AddComponent<platform::animation::Animator>(kit::ButtonAnimator());
    auto* button = place->AddComponent<ButtonUIE>();
    // A click travels from the platform Button to ButtonUIE::Tap, then through the OnTap list to
    // OnPanelPressed. The ref stops the first step if the ButtonUIE is gone.
    place->AddComponent<platform::ui::Button>()->onClick.Add([ref = ObjectRef<ButtonUIE>(button)] {
        if (ref) ref->Tap();
    });
    OnTap(button, panel, [](NicknamePanelUIE& p) { p.OnPanelPressed(); });
    const glm::vec2 size = place->GetComponent<RectTransform>()->size();
    // Positions are measured from the middle, so left turns distances from the panel's left edge
    // into positions. A label's position is its centre: the name at left + 215 + 190 with width
    // 380 starts 215 from the edge. The rightmost label, LevelText, ends at 565 + 55 = 620, so the
    // panel has to be wider than that.
    const float left = -size.x / 2.0f;
    kit::MakeDecor(world, place, "AvatarFrame", kit::DiscSprite(), {left + 105, 0}, {172, 172})
        ->color = kit::palette::Brass();
    kit::MakeDecor(world, place, "AvatarImage", kit::DiscSprite(), {left + 105, 0}, {156, 156})
        ->preserveAspect = true;
    Text* name = kit::MakeLabel(world, place, "NicknameText", "", 50, {left + 215 + 190, 38},
                                {380, 70}, TextAlignment::Left, kit::palette::Cream());
    name->bold = true;
    name->wordWrapping = false;
    kit::MakeDecor(world, place, "LevelStar", art::StarIcon(), {left + 245, -42}, {76, 76});
    Text* caption = kit::MakeLabel(world, place, "LevelCaption", Localized("level", "Level"), 38,
                                   {left + 295 + 100, -42}, {200, 60}, TextAlignment::Left,
                                   kit::palette::Cream());
    caption->wordWrapping = false;
    kit::MakeLabel(world, place, "LevelText", "", 50, {left + 565, -42}, {110, 60},
                   TextAlignment::Left, kit::palette::Brass())
        ->bold = true;
}

void BuildWinsPanel(World& world, SceneObject* place) {
    auto* bg = place->AddComponent<Image>();
    bg->sprite = kit::FrameSprite();
    bg->type = Image::Type::Sliced;
    bg->raycastTarget = false;
    auto* panel = place->AddComponent<WinsPanelUIE>();
    const glm::vec4 cream = kit::palette::Cream(), brass = kit::palette::Brass();
    kit::MakeLabel(world, place, "WinsTitle", Localized("wins", "Wins"), 48, {0, 130}, {380, 70},
                   TextAlignment::Center, brass)
        ->bold = true;
    struct Row {
        const char* name;
        platform::ui::SpriteRef icon;
        const char* key;
        const char* english;
        float y;
    };
    // The order of these rows is tied to the values array: entry 0 becomes todayWinsText, 1
    // levelWinsText and 2 totalWinsText at the end. A moved or added row means changing those
    // assignments and the array's size.
    const Row rows[] = {
        {"TodayWins", art::TodayIcon(), "wins_today", "Today", 40},
        {"LevelWins", art::StarIcon(), "wins_to_level", "To next level", -50},
        {"TotalWins", art::CupIcon(), "wins_total", "Total", -140},
    };
    Text* values[3] = {};
    int i = 0;
    for (const Row& r : rows) {
        kit::MakeDecor(world, place, std::string(r.name) + "Icon", r.icon, {-160, r.y}, {64, 64});
        // The columns just clear each other: the icon ends at -128, the caption runs from -112 to
        // 112 and the number starts at 115. A long caption therefore has to shrink, down to 26,
        // instead of wrapping or widening.
        Text* caption = kit::MakeLabel(world, place, std::string(r.name) + "Caption",
                                       Localized(r.key, r.english), 34, {0, r.y}, {224, 70},
                                       TextAlignment::Left, cream);
        caption->wordWrapping = false;
        caption->minFontSize = 26.0f;
        Text* value = kit::MakeLabel(world, place, std::string(r.name) + "Text", "0", 48,
                                     {160, r.y}, {90, 70}, TextAlignment::Center, brass);
        value->bold = true;
        values[i++] = value;
    }
    panel->todayWinsText = values[0];
    panel->levelWinsText = values[1];
    panel->totalWinsText = values[2];
}

void BuildChest(World& world, SceneObject* place) {
    // A tap on ChestButton calls UIEChest::Open, and the end of the frame animation calls
    // OnChestOpened. This builder connects those two ends; it doesn't start the animation itself.
    auto* chest = place->AddComponent<UIEChest>();
    Image* picture =
        kit::MakeDecor(world, place, "ChestImage", art::ChestFrames().front(), {0, 40}, {300, 300});
    picture->object().AddComponent<ImageDimEffect>();
    auto* frames = picture->object().AddComponent<ImageAnimation>();
    frames->sprites = art::ChestFrames();
    frames->loop = false;
    frames->spritePerFrame = 4;
    frames->onAnimationCompleted.Add([ref = ObjectRef<UIEChest>(chest)] {
        if (ref) ref->OnChestOpened();
    });

    // The key count and the Open button share the spot at y = -140. The button starts inactive, so
    // the count is what shows first; the button, at 320 by 110, is large enough to cover the 300
    // by 90 band.
    RectTransform* keys =
        kit::MakeRect(world, place, "ChestKeys", {0.5f, 0.5f}, {0, -140}, {300, 90});
    auto* band = keys->object().AddComponent<Image>();
    band->sprite = kit::RowSprite();
    band->type = Image::Type::Sliced;
    band->color = glm::vec4(0.10f, 0.06f, 0.03f, 0.6f);
    band->raycastTarget = false;
    kit::MakeDecor(world, &keys->object(), "ChestKeyIcon", art::KeyIcon(), {-80, 0}, {80, 80});
    kit::MakeLabel(world, &keys->object(), "ChestLabel", "0/1", 52, {40, 0}, {170, 80},
                   TextAlignment::Center, kit::palette::Brass())
        ->bold = true;

    ButtonUIE* open = kit::MakeButton(world, place, "ChestButton", Localized("open_chest", "Open"),
                                      {0, -140}, {320, 110}, kit::ButtonStyle::Felt);
    // Relies on MakeButton giving the button a child called Label with a Text on it, so this name
    // has to stay in step with that function.
    open->object().FindChild("Label")->GetComponent<Text>()->fontSize = 42;
    open->enableBlinking = true;
    OnTap(open, chest, [](UIEChest& c) { c.Open(); });
    open->object().SetActive(false);
}

void BuildWindowsView(World& world, SceneObject* canvas) {
    SceneObject* view = world.CreateObject("View", canvas);
    view->AddComponent<RectTransform>()->Stretch();
}

void RegisterProgressionWindows(World& world) {
    // Has to run before a window is requested by name. These strings are the lookup keys, and they
    // needn't match the class: the award window is AwardWnd but is registered as AwardWindowUIE.
    // The builders share one signature, taking the world and a parent and returning the new root.
    world.RegisterTemplate("NewLevelWndUIE", BuildNewLevel);
    world.RegisterTemplate("AwardWindowUIE", BuildAward);
    world.RegisterTemplate("TaskWindowUIE", BuildQuest);
    world.RegisterTemplate("ChangeNickWndUIE", BuildChangeNick);
    world.RegisterTemplate(ChangeNickWndUIE::kItemTemplate, BuildAvatarItem);
}

}  // namespace menus
