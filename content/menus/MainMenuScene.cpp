#include "content/menus/MainMenuScene.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "content/game/GameWindows.h"
#include "content/menus/HistoryWindows.h"
#include "content/menus/MenuArt.h"
#include "content/menus/ProgressionWindows.h"
#include "content/menus/RatingsWindows.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiKit.h"
#include "data/LocalizationManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AboutWindowUIE.h"
#include "screens/ChipViewUIE.h"
#include "screens/ChipsWindowUIE.h"
#include "screens/DRAFT.h"
#include "screens/GamesMenu.h"
#include "screens/MainMenuScreen.h"
#include "screens/MatchHistoryWndUIE.h"
#include "screens/SettingsWindowUIE.h"
#include "ui/ButtonUIE.h"
#include "ui/KorviObject.h"
#include "ui/LayoutManager.h"
#include "ui/PointerHandlers.h"
#include "ui/SettingSwitcherUIE.h"
#include "ui/WindowFactory.h"

namespace menus {
namespace {

namespace kit = content::ui;
using platform::ObjectRef;
using platform::SceneObject;
using platform::World;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;
using platform::ui::TextAlignment;

// True while the object's parent area is taller than wide: the menu then uses its portrait
// arrangement.
bool InPortrait(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    const auto* area = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return area && area->rect().height > area->rect().width;
}

// Where a panel sits on a landscape and on a portrait screen. The menu keeps one set of panels
// and moves them, since each holds state of its own (the chest's opening, the profile's edits).
class Arrangement : public platform::Component {
public:
    struct Place {
        glm::vec2 anchor, pos, size, pivot;
    };
    Place landscape{}, portrait{};

protected:
    void OnUpdate() override {
        const bool tall = InPortrait(object());
        if (applied_ && tall == tall_) return;
        applied_ = true;
        tall_ = tall;
        const Place& p = tall ? portrait : landscape;
        if (auto* rect = object().GetComponent<RectTransform>())
            rect->Place(p.anchor, p.pivot, p.pos, p.size);
    }

private:
    bool applied_ = false;
    bool tall_ = false;
};

void Arrange(SceneObject* o, const Arrangement::Place& portrait) {
    auto* rect = o->GetComponent<RectTransform>();
    auto* arrangement = o->AddComponent<Arrangement>();
    arrangement->landscape = {rect->anchorMin(), rect->anchoredPosition(), rect->sizeDelta(),
                              rect->pivot()};
    arrangement->portrait = portrait;
}

// Shrinks its object on narrow screens so that it stays clear of the panels along both edges:
// its width (its layout's preferred width, or its rectangle's) at most the screen's less
// `reserve` on each side.
class FitWidth : public platform::Component {
public:
    float reserve = 500.0f;
    // Below this screen width the object drops by `narrowDrop` (the title, from between the
    // top panels to under them) and keeps `narrowReserve` instead.
    float narrowWidth = 0.0f;
    float narrowDrop = 0.0f;
    float narrowReserve = 0.0f;
    // ... and grows to at most this, so it stays clear of the panels above and below.
    float narrowMaxScale = 1.0f;
    // On a portrait screen the panels sit above and below, so only this margin is kept; the
    // object's place is its Arrangement's.
    float portraitReserve = 40.0f;
    glm::vec2 widePosition{0.0f};

protected:
    void OnUpdate() override {
        const SceneObject* parent = object().parent();
        const auto* area = parent ? parent->GetComponent<RectTransform>() : nullptr;
        if (!area) return;
        const bool tall = InPortrait(object());
        const bool narrow = area->rect().width < narrowWidth;
        if (auto* rect = object().GetComponent<RectTransform>();
            rect && narrowWidth > 0.0f && !tall)
            rect->SetAnchoredPosition(widePosition - glm::vec2(0.0f, narrow ? narrowDrop : 0.0f));
        const float keep = tall ? portraitReserve : narrow ? narrowReserve : reserve;
        // A title is as wide as its shown text; anything else as its layout or rectangle.
        float width = 0.0f;
        for (std::size_t i = 0; i < object().ChildCount(); ++i) {
            SceneObject* child = object().Child(i);
            if (auto* text = child->GetComponent<Text>(); text && child->activeSelf())
                width = std::max(width, text->PreferredSize().x);
        }
        if (width <= 0.0f) width = platform::ui::PreferredSizeOf(object()).x;
        if (width <= 0.0f) return;
        const float room = area->rect().width - 2.0f * keep;
        const float most = narrow && !tall ? narrowMaxScale : 1.0f;
        const float scale = std::clamp(room / width, 0.5f, most);
        object().transform.localScale = glm::vec3(scale, scale, 1.0f);
    }
};

// A round button of the main menu with an icon in the middle.
ButtonUIE* CircleButton(World& world, SceneObject* parent, const std::string& name,
                        platform::ui::SpriteRef icon, glm::vec2 pos, float size) {
    Image* disc = kit::MakeImage(world, parent, name, art::CircleButton(), pos, {size, size});
    SceneObject& o = disc->object();
    o.AddComponent<platform::animation::Animator>(kit::ButtonAnimator());
    auto* button = o.AddComponent<ButtonUIE>();
    // The platform button takes the click and hands it to ButtonUIE, whose OnTap is what the
    // builders below subscribe to. The reference is checked because the handler may run when the
    // ButtonUIE no longer exists.
    o.AddComponent<platform::ui::Button>()->onClick.Add([ref = ObjectRef<ButtonUIE>(button)] {
        if (ref) ref->Tap();
    });
    // The icon covers the middle of the disc, so it must not catch the pointer, or presses there
    // would miss the button. It takes 56% of the disc: about 101 for a size of 180.
    kit::MakeImage(world, &o, "Icon", std::move(icon), {0, 0}, {size * 0.56f, size * 0.56f})
        ->raycastTarget = false;
    return button;
}

// Binds a button's tap to an action on a target component. The action is copied into the handler
// and receives the target and the tapped button; a target that has gone by then is skipped. The
// lambdas passed in therefore need no captured pointer to their menu.
template <typename T, typename F>
void OnTap(ButtonUIE* button, T* target, F action) {
    button->OnTap.Add([ref = ObjectRef<T>(target), action](ButtonUIE* tapped) {
        if (ref) action(*ref.Get(), tapped);
    });
}

// --- the scene ---

// A variant button: its name, a line on how it plays, and the player's games and wins of it.
ButtonUIE* VariantButton(World& world, SceneObject* parent, const std::string& name,
                         const std::string& title, const std::string& about) {
    const glm::vec2 size{520, 600};
    ButtonUIE* button =
        kit::MakeButton(world, parent, name, title, {0, 0}, size, kit::ButtonStyle::Wood);
    SceneObject& o = button->object();
    o.FindChild("Label")->GetComponent<RectTransform>()->Place({0.5f, 1.0f}, {0.5f, 0.5f}, {0, -72},
                                                               {490, 80});
    o.FindChild("Label")->GetComponent<Text>()->fontSize = 52;
    kit::MakeLabel(world, &o, "About", about, 32, {0, 130}, {450, 90}, TextAlignment::Center,
                   kit::palette::Cream())
        ->minFontSize = 26.0f;
    kit::MakeDecor(world, &o, "Board", art::BoardIcon(), {0, 0}, {190, 190});
    const glm::vec4 brass = kit::palette::Brass();
    kit::MakeDecor(world, &o, "GamesIcon", art::DieIcon(), {-110, -150}, {70, 70});
    kit::MakeLabel(world, &o, "GamersText", "0", 60, {-110, -215}, {200, 70}, TextAlignment::Center,
                   brass)
        ->bold = true;
    kit::MakeLabel(world, &o, "GamesCaption", Localized("games", "Games"), 30, {-110, -262},
                   {220, 40}, TextAlignment::Center, kit::palette::Cream());
    kit::MakeDecor(world, &o, "CupsIcon", art::CupIcon(), {110, -150}, {76, 76});
    kit::MakeLabel(world, &o, "CupsText", "0", 60, {110, -215}, {200, 70}, TextAlignment::Center,
                   brass)
        ->bold = true;
    kit::MakeLabel(world, &o, "CupsCaption", Localized("wins", "Wins"), 30, {110, -262}, {220, 40},
                   TextAlignment::Center, kit::palette::Cream());
    return button;
}

void BuildGamesMenus(World& world, SceneObject* layout) {
    // The games menu with its play button.
    RectTransform* gamesRect =
        kit::MakeRect(world, layout, "GamesMenu", {0.5f, 0.5f}, {0, -80}, {900, 640});
    SceneObject* games = &gamesRect->object();
    games->AddComponent<platform::ui::CanvasGroup>();
    auto* gamesMenu = games->AddComponent<GamesMenuUIE>();
    // On a portrait screen, in the band between the title and the panels along the bottom.
    const Arrangement::Place middle{{0.5f, 0.5f}, {0, 150}, {900, 640}, {0.5f, 0.5f}};
    Arrange(games, middle);
    kit::MakeDecor(world, games, "BoardPicture", art::BoardIcon(), {0, 170}, {300, 300});
    ButtonUIE* play = kit::MakeButton(world, games, "PlayButton", Localized("play", "Play"),
                                      {0, -95}, {640, 180}, kit::ButtonStyle::Felt);
    play->object().FindChild("Label")->GetComponent<Text>()->fontSize = 72;
    // Tab starts at the way into a match.
    play->object().GetComponent<platform::ui::Button>()->focusOrder = -1;
    OnTap(play, gamesMenu, [](GamesMenuUIE& m, ButtonUIE*) { m.OnMenuButtonPress(1); });
    // The past matches, beside Quit: the wider of the two, its name being the longer.
    ButtonUIE* history =
        kit::MakeButton(world, games, "HistoryButton", Localized("past_matches", "Past matches"),
                        {-190, -260}, {460, 110}, kit::ButtonStyle::Wood);
    history->OnTap.Add([](ButtonUIE* tapped) {
        if (auto* window =
                CreateWindowUnderCanvas<MatchHistoryWndUIE>(tapped->world(), "MatchHistoryWndUIE"))
            window->Open();
    });
    // Quitting asks first, as Esc on the menu does.
    ButtonUIE* quit = kit::MakeButton(world, games, "QuitButton", Localized("quit", "Quit"),
                                      {240, -260}, {320, 110}, kit::ButtonStyle::Wood);
    quit->OnTap.Add([](ButtonUIE* tapped) {
        for (SceneObject* o = &tapped->object(); o; o = o->parent()) {
            if (auto* screen = o->GetComponent<MainMenuScreen>()) {
                screen->AskToQuit();
                return;
            }
        }
    });

    // The single-player menu: the spot the variant buttons slide out from (its back button),
    // then the two buttons.
    RectTransform* singleRect =
        kit::MakeRect(world, layout, "SingleGamesMenu", {0.5f, 0.5f}, {0, -80}, {1300, 600});
    SceneObject* single = &singleRect->object();
    single->AddComponent<platform::ui::CanvasGroup>();
    auto* row = single->AddComponent<platform::ui::HorizontalLayoutGroup>();
    row->spacing = 50;
    row->childAlignment = platform::ui::ChildAlignment::MiddleCenter;
    auto* fitter = single->AddComponent<platform::ui::ContentSizeFitter>();
    fitter->horizontalFit = platform::ui::ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = platform::ui::ContentSizeFitter::FitMode::PreferredSize;
    auto* singleMenu = single->AddComponent<SingleGamesMenuUIE>();
    single->AddComponent<FitWidth>();
    Arrange(single, {middle.anchor, middle.pos, {1300, 600}, middle.pivot});
    ButtonUIE* back = CircleButton(world, single, "Spot", art::BackIcon(), {-550, 0}, 200);
    OnTap(back, singleMenu, [](SingleGamesMenuUIE& m, ButtonUIE*) { m.Hide(); });
    // Type 1 is the classic game; its statistics go to longGameButton.
    ButtonUIE* classic =
        VariantButton(world, single, "ClassicButton", Localized("classic", "Classic"),
                      Localized("classic_about", "Checkers spread out, a lone checker is hit"));
    classic->object().GetComponent<RectTransform>()->SetAnchoredPosition({-175, 0});
    ButtonUIE* longGame =
        VariantButton(world, single, "LongButton", Localized("long_game", "Long"),
                      Localized("long_about", "All checkers on the head, no hitting"));
    longGame->object().GetComponent<RectTransform>()->SetAnchoredPosition({395, 0});
    singleMenu->longGameButton = classic;
    singleMenu->shotGameButton = longGame;
    OnTap(classic, singleMenu, [](SingleGamesMenuUIE& m, ButtonUIE*) { m.OnSingleButtonPress(1); });
    OnTap(longGame, singleMenu,
          [](SingleGamesMenuUIE& m, ButtonUIE*) { m.OnSingleButtonPress(2); });

    gamesMenu->singleGamesMenu = singleMenu;
    singleMenu->onMenuHide.Add([ref = ObjectRef<GamesMenuUIE>(gamesMenu)] {
        if (ref) ref->OnSingleGamesMenuHide();
    });
}

CircleButtonsUIE* BuildCircleButtons(World& world, SceneObject* layout) {
    RectTransform* rect = kit::MakeRect(world, layout, "CircleButtons", {1.0f, 1.0f}, {-60, -60},
                                        {420, 190}, {1.0f, 1.0f});
    Arrange(&rect->object(), {{1.0f, 1.0f}, {-40, -50}, {420, 190}, {1.0f, 1.0f}});
    auto* circles = rect->object().AddComponent<CircleButtonsUIE>();
    ButtonUIE* settings =
        CircleButton(world, &rect->object(), "SettingsButton", art::GearIcon(), {-110, 0}, 180);
    ButtonUIE* info =
        CircleButton(world, &rect->object(), "InfoButton", art::InfoIcon(), {110, 0}, 180);
    OnTap(settings, circles, [](CircleButtonsUIE& c, ButtonUIE*) { c.OnSettingButtonPress(); });
    OnTap(info, circles, [](CircleButtonsUIE& c, ButtonUIE*) { c.OnInfoButtonPress(); });
    return circles;
}

// The places the profile, wins, chest, leader and rating panels are built into.
void BuildPanelPlaces(World& world, SceneObject* layout) {
    struct Place {
        const char* name;
        glm::vec2 anchor, pos, size;
        void (*build)(World&, SceneObject*);
        // On a portrait screen: the profile at the top, the other four in two rows along the
        // bottom, the chest and the rating under the wins and the leader.
        glm::vec2 tallAnchor, tallPos;
    };
    const Place places[] = {
        {"ProfilePanel",
         {0.0f, 1.0f},
         {60, -60},
         {640, 210},
         BuildProfilePanel,
         {0.0f, 1.0f},
         {40, -40}},
        {"WinsPanel", {0.0f, 0.5f}, {60, 0}, {440, 380}, BuildWinsPanel, {0.0f, 0.0f}, {40, 480}},
        {"Chest", {0.0f, 0.0f}, {60, 60}, {380, 380}, BuildChest, {0.0f, 0.0f}, {70, 60}},
        {"LeaderPanel",
         {1.0f, 0.5f},
         {-60, 60},
         {440, 320},
         BuildLeaderPanel,
         {1.0f, 0.0f},
         {-40, 510}},
        {"RatingPanel",
         {1.0f, 0.0f},
         {-60, 60},
         {440, 260},
         BuildRatingPanel,
         {1.0f, 0.0f},
         {-40, 120}},
    };
    for (const Place& p : places) {
        RectTransform* place =
            kit::MakeRect(world, layout, p.name, p.anchor, p.pos, p.size, p.anchor);
        Arrange(&place->object(), {p.tallAnchor, p.tallPos, p.size, p.tallAnchor});
        if (p.build) p.build(world, &place->object());
    }
}

void BuildTitle(World& world, SceneObject* layout) {
    RectTransform* rect =
        kit::MakeRect(world, layout, "GameName", {0.5f, 1.0f}, {0, -210}, {1600, 240});
    // Clear of the round buttons at the top right.
    // Between the profile panel and the round buttons where the screen is wide enough, else
    // under them.
    auto* fit = rect->object().AddComponent<FitWidth>();
    fit->reserve = 720.0f;
    fit->narrowWidth = 2500.0f;
    fit->narrowDrop = 160.0f;
    fit->narrowMaxScale = 0.9f;
    fit->narrowReserve = 480.0f;
    fit->widePosition = {0, -210};
    Arrange(&rect->object(), {{0.5f, 1.0f}, {0, -390}, {1600, 240}, {0.5f, 0.5f}});
    const glm::vec4 brass = kit::palette::Brass();
    // Each language's title, as drawn; the menu shows the Russian one only in Russian.
    kit::MakeLabel(world, &rect->object(), "GameNameRu", "Нарды", 180, {0, 0}, {1600, 240},
                   TextAlignment::Center, brass)
        ->bold = true;
    Text* en = kit::MakeLabel(world, &rect->object(), "GameNameEn", "Backgammon", 170, {0, 0},
                              {1600, 240}, TextAlignment::Center, brass);
    en->bold = true;
    en->object().SetActive(false);
}

// At 176 by 76 the button fits the developer panel's grid of 186 by 90, with gaps of 10 and 14.
ButtonUIE* SmallButton(World& world, SceneObject* parent, const std::string& name,
                       const std::string& label, glm::vec2 pos) {
    ButtonUIE* b =
        kit::MakeButton(world, parent, name, label, pos, {176, 76}, kit::ButtonStyle::Brass);
    b->object().FindChild("Label")->GetComponent<Text>()->fontSize = 26;
    return b;
}

// Adds a strip of shortcuts along the bottom of the canvas, each opening a window, loading a
// scene, raising an event or changing a variable through the DRAFT component.
void BuildDeveloperPanel(World& world, SceneObject* canvas) {
    RectTransform* rect =
        kit::MakeRect(world, canvas, "DRAFT", {0.5f, 0.0f}, {0, 20}, {1880, 190}, {0.5f, 0.0f});
    auto* bg = rect->object().AddComponent<Image>();
    bg->color = glm::vec4(0, 0, 0, 0.55f);
    auto* draft = rect->object().AddComponent<DRAFT>();
    using Action = void (*)(DRAFT&);
    // The lambdas capture nothing, so they convert to plain function pointers and fit in one
    // table. A new entry needs just a label and a call; the loop places it.
    const std::pair<const char*, Action> buttons[] = {
        {"Settings", [](DRAFT& d) { d.OpenWindow("SettingsWindowUIE"); }},
        {"Chips", [](DRAFT& d) { d.OpenWindow("ChipsWindowUIE"); }},
        {"About", [](DRAFT& d) { d.OpenWindow("AboutWindowUIE"); }},
        {"Resume?", [](DRAFT& d) { d.OpenWindow("DialogGameWindowUIE", 1); }},
        {"Game over", [](DRAFT& d) { d.OpenWindow("GameOverWndUIE", 1); }},
        {"Game", [](DRAFT& d) { d.LoadScene("SinglePlayer"); }},
        {"Menu", [](DRAFT& d) { d.LoadScene("MainMenu"); }},
        {"Level 2", [](DRAFT& d) { d.RaiseLevelEvent(2); }},
        {"Wins +10", [](DRAFT& d) { d.AddToVariable("wins"); }},
        {"Message", [](DRAFT& d) { d.TestMessage("hello"); }},
        {"Keys +10", [](DRAFT& d) { d.AddToVariable("keys"); }},
        {"Award", [](DRAFT& d) { d.OpenWindow("AwardWindowUIE"); }},
        {"Quest", [](DRAFT& d) { d.OpenWindow("TaskWindowUIE", 0); }},
        {"Quest done", [](DRAFT& d) { d.OpenWindow("TaskWindowUIE", 1); }},
        {"Quest fail", [](DRAFT& d) { d.OpenWindow("TaskWindowUIE", 2); }},
        {"Quest now", [](DRAFT& d) { d.OpenWindow("TaskWindowUIE", 3); }},
        {"Profile", [](DRAFT& d) { d.OpenWindow("ChangeNickWndUIE"); }},
    };
    // Ten to a row, the rows going up.
    const float step = 186.0f;
    std::size_t i = 0;
    for (const auto& [label, action] : buttons) {
        // Entry 0 lands at (-837, -45) and entry 16 at (279, 45). Ten buttons span 1850 of the
        // panel's 1880, and its height of 190 holds two rows, so a 21st entry would fall outside.
        const glm::vec2 at{-step * 4.5f + step * static_cast<float>(i % 10),
                           -45.0f + 90.0f * static_cast<float>(i / 10)};
        ButtonUIE* b = SmallButton(world, &rect->object(), std::string("Draft") + label, label, at);
        // The function pointer is captured by value, because the table is gone when this function
        // returns.
        OnTap(b, draft, [action](DRAFT& d, ButtonUIE*) { action(d); });
        ++i;
    }
}

}  // namespace

void Build(World& world) {
    RegisterMenuWindows(world);
    SceneObject* root = world.CreateObject("MainMenu");
    SceneObject* canvas = kit::MakeCanvas(world, "Canvas");
    canvas->SetParent(root);
    Image* backdrop = kit::MakeImage(world, canvas, "Backdrop", art::Backdrop(), {0, 0}, {0, 0});
    backdrop->object().GetComponent<RectTransform>()->Stretch();
    backdrop->raycastTarget = false;

    // One arrangement for every screen shape: its panels hold to the edges and the menu to the
    // middle, so it fits from 4:3 to 21:9.
    SceneObject* layout = world.CreateObject("ScreenLayout", canvas);
    layout->AddComponent<RectTransform>()->Stretch();
    auto* layoutObject = layout->AddComponent<KorviObject>();
    BuildTitle(world, layout);
    BuildPanelPlaces(world, layout);
    BuildGamesMenus(world, layout);
    CircleButtonsUIE* circles = BuildCircleButtons(world, layout);
    // The version, language and user id, small in a corner, for a player's report of a fault;
    // the profile fills it in.
    Text* info = kit::MakeLabel(world, layout, "GameInfoString", "", 24, {0, 0}, {900, 36},
                                TextAlignment::BottomLeft, kit::palette::Cream());
    info->object().GetComponent<RectTransform>()->Place({0.0f, 0.0f}, {0.0f, 0.0f}, {24.0f, 12.0f},
                                                        {900.0f, 36.0f});
    info->raycastTarget = false;
    BuildWindowsView(world, canvas);

    auto* layouts = root->AddComponent<LayoutManager>();
    layouts->tabletLayout = layoutObject;
    layouts->wideLayout = layoutObject;
    layouts->ultraWideLayout = layoutObject;
    auto* screen = root->AddComponent<MainMenuScreen>();
    screen->layoutManager = layouts;
    // Along the bottom, over the panels; a window opened later covers it.
    screen->saveNotice = kit::MakeLabel(world, canvas, "SaveNotice", "", 32, {0, 0}, {1400, 70});
    screen->saveNotice->object().GetComponent<RectTransform>()->Place(
        {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 70.0f}, {1400.0f, 70.0f});
    screen->saveNotice->color = {1.0f, 0.78f, 0.45f, 1.0f};
    screen->saveNotice->object().SetActive(false);

    if (G::O && G::O->Settings && G::O->Settings->developerPanel)
        BuildDeveloperPanel(world, canvas);
    if (G::O && G::O->Variables && G::O->Variables->reopenSettings) {
        G::O->Variables->reopenSettings = false;
        // Opened once the scene has started, as a tap on the settings button would.
        circles->CallAfter(0.0, [ref = ObjectRef<CircleButtonsUIE>(circles)] {
            if (ref) ref->OnSettingButtonPress();
        });
    }
}

void RegisterScene(World& world) {
    world.RegisterScene(kSceneName, [](World& w) { Build(w); });
    // The analysis of a match is also asked for from the result window of a match, in a run
    // that may never have shown the menu.
    RegisterHistoryWindows(world);
}

}  // namespace menus
