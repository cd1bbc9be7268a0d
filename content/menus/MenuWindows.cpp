// The window templates of the main menu: settings, the checker-set picker with its tile, and
// the about window.

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "content/game/GameWindows.h"
#include "content/menus/HistoryWindows.h"
#include "content/menus/MainMenuScene.h"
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
#include "screens/DiceStatsWindowUIE.h"
#include "screens/SettingsWindowUIE.h"
#include "ui/ButtonUIE.h"
#include "ui/PointerHandlers.h"
#include "ui/SettingSwitcherUIE.h"
#include "util/Utils.h"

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

// Places the active children of its object in a grid of `columns`, centred, row by row in child
// order: the tiles of a picker are made at run time.
class TileGrid : public platform::Component {
public:
    // Must stay above zero, since OnUpdate divides by it. Five columns make a full row 5 * 260 + 4
    // * 30 = 1420 wide.
    int columns = 5;
    // The size given to each placed tile, whatever size it was built with. BuildChipTile uses the
    // same 260 by 280 for the parts inside its tile, so the two have to change together.
    glm::vec2 cell{260.0f, 280.0f};
    glm::vec2 spacing{30.0f, 30.0f};

protected:
    // Lays the tiles out anew on each update, so adding, hiding or removing one needs no call to
    // refresh the grid. Positions are measured from the middle of this object.
    void OnUpdate() override {
        std::vector<RectTransform*> items;
        for (std::size_t i = 0; i < object().ChildCount(); ++i) {
            SceneObject* child = object().Child(i);
            // Hidden tiles leave no gap. A tile that is being destroyed can still be in the child
            // list, and counting it would push the others out of place.
            if (!child->activeSelf() || child->IsDestroying()) continue;
            if (auto* rect = child->GetComponent<RectTransform>()) items.push_back(rect);
        }
        if (items.empty()) return;
        const int n = static_cast<int>(items.size());
        // Rounds up: 7 tiles in 5 columns give (7 + 4) / 5 = 2 rows, and so a height of 2 * 280 +
        // 30 = 590.
        const int rows = (n + columns - 1) / columns;
        const float height = rows * cell.y + (rows - 1) * spacing.y;
        for (int i = 0; i < n; ++i) {
            const int row = i / columns, col = i % columns;
            // The last row may be short and is centred by its own width. With 7 tiles the second
            // row holds 2, is 2 * 260 + 30 = 550 wide, and puts them at x = -145 and 145.
            const int inRow = std::min(columns, n - row * columns);
            const float width = inRow * cell.x + (inRow - 1) * spacing.x;
            const float x = -width / 2.0f + cell.x / 2.0f + col * (cell.x + spacing.x);
            // Y grows upwards, so row 0 gets the largest value: at a height of 590 two rows stand
            // at 155 and -155.
            const float y = height / 2.0f - cell.y / 2.0f - row * (cell.y + spacing.y);
            items[static_cast<std::size_t>(i)]->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, cell);
        }
    }
};

// The settings window's colour of a label whose switch is on.
const glm::vec4 kActiveLabel = Korvi::Utils::ColorHexToRGB("#EAD4B2");

// The settings in two columns of this width, either side of the frame's middle.
constexpr float kColumnWidth = 820.0f;
// Each column reaches from 30 to 850 either side of the middle, which leaves 60 between the two
// and 70 to the edges of the 1840 wide settings window.
constexpr float kColumnX = 440.0f;

// A row of the settings: a dark band with its label on the left, clear of a switch at its right
// end; a stepper narrows the label to the room its arrows leave.
constexpr float kLabelLeft = -kColumnWidth / 2 + 30;
// Taken off the row's right end at 410, so beside a switch the label ends at 210.
constexpr float kSwitchRoom = 200.0f;

// Stretches the label from kLabelLeft (-380) to `right`, both measured from the row's middle. With
// `right` at 210 it is 590 wide and centred at -85. `right` has to stay above kLabelLeft, or no
// width is left.
void PlaceRowLabel(Text* label, float right) {
    label->object().GetComponent<RectTransform>()->Place(
        {0.5f, 0.5f}, {0.5f, 0.5f}, {(kLabelLeft + right) / 2, 0}, {right - kLabelLeft, 100});
}

// Builds what switch rows and stepper rows share, and returns the row so that the caller can add
// its control. The label starts with the room a switch leaves; Stepper narrows it afterwards,
// finding it by the name "SettingName".
SceneObject* Row(World& world, SceneObject* frame, const char* name, const std::string& label,
                 glm::vec2 at, const glm::vec4& labelColour) {
    RectTransform* rect = kit::MakeRect(world, frame, name, {0.5f, 0.5f}, at, {kColumnWidth, 112});
    auto* band = rect->object().AddComponent<Image>();
    band->sprite = kit::RowSprite();
    band->type = Image::Type::Sliced;
    band->color = glm::vec4(0.10f, 0.06f, 0.03f, 0.45f);
    // The band is only a background and is kept out of pointer hits.
    band->raycastTarget = false;
    // The zero position and size do not last: PlaceRowLabel sets both a few lines below.
    Text* text = kit::MakeLabel(world, &rect->object(), "SettingName", label, 44, {0, 0}, {0, 0},
                                TextAlignment::Left, labelColour);
    text->wordWrapping = false;
    text->minFontSize = 32.0f;
    PlaceRowLabel(text, kColumnWidth / 2 - kSwitchRoom);
    return &rect->object();
}

// A value stepped with arrows at the right of its row ("<  2×  >"), `valueWidth` wide between
// them: the language names need the most.
template <typename F>
void Stepper(World& world, SceneObject* row, const std::string& prefix, float valueWidth, F step) {
    // The parts are placed from the row's right end inwards, so a wider value moves the left arrow
    // and the label's end but never the right arrow.
    const float arrow = 84.0f, gap = 6.0f;
    // For the speed row, with a value 130 wide: next = 410 - 8 - 42 = 360, valueRight = 360 - 42 -
    // 6 = 312 and prev = 312 - 130 - 6 - 42 = 134.
    const float next = kColumnWidth / 2 - 8 - arrow / 2;
    const float valueRight = next - arrow / 2 - gap;
    const float prev = valueRight - valueWidth - gap - arrow / 2;
    Text* value =
        kit::MakeLabel(world, row, prefix + "Value", "", 40, {valueRight - valueWidth / 2, 0},
                       {valueWidth, 100}, TextAlignment::Center, kit::palette::Brass());
    value->bold = true;
    value->wordWrapping = false;
    value->minFontSize = 30.0f;
    for (const auto& [suffix, direction, x] :
         {std::tuple{"Prev", -1, prev}, std::tuple{"Next", 1, next}}) {
        Image* arrowImage = kit::MakeImage(world, row, prefix + suffix,
                                           art::ArrowIcon(direction > 0), {x, 0}, {arrow, arrow});
        // Each arrow keeps its own copy of the step function and its direction, -1 or 1, because
        // the tap comes long after this function has returned.
        arrowImage->object().AddComponent<platform::ui::Button>()->onClick.Add(
            [step, d = direction] { step(d); });
    }
    // The label now ends 12 short of the left arrow. For speed that is 134 - 42 - 12 = 80, and for
    // the language, with a value 300 wide, it is -90, which leaves its label 290.
    if (SceneObject* label = row->FindChild("SettingName"))
        PlaceRowLabel(label->GetComponent<Text>(), prev - arrow / 2 - 2 * gap);
}

// The button of one side's checker set, with the set's picture.
ButtonUIE* ChipButton(World& world, SceneObject* frame, const char* name, const char* icon,
                      const std::string& label, glm::vec2 at) {
    // The button's own label is moved up and to the right to make room for the picture: it starts
    // at -220, just where the disc ends, and leaves space below for the counter that BuildSettings
    // adds to the player's button.
    ButtonUIE* button =
        kit::MakeButton(world, frame, name, label, at, {kColumnWidth, 190}, kit::ButtonStyle::Wood);
    SceneObject& o = button->object();
    o.FindChild("Label")->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {60, 30},
                                                               {560, 80});
    o.FindChild("Label")->GetComponent<Text>()->fontSize = 44;
    Image* disc = kit::MakeDecor(world, &o, "IconDisc", kit::DiscSprite(), {-300, 0}, {160, 160});
    disc->color = glm::vec4(0, 0, 0, 0.35f);
    // Made without a sprite; only its place and name are fixed here. Keeping the aspect stops a
    // picture that is not square from being stretched into the 144 by 144 box.
    Image* picture = kit::MakeDecor(world, &o, icon, nullptr, {-300, 0}, {144, 144});
    picture->preserveAspect = true;
    return button;
}

// Builds the frame's two columns by hand-set heights, then wires each control to a method of the
// window. No setting is read here: value texts start empty and the switches stand in a fixed state
// until something else fills them in.
SceneObject* BuildSettings(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<SettingsWindowUIE>(
        world, parent, "SettingsWindowUIE", {1840, 1240}, Localized("settings", "Settings"));
    SceneObject* frame = kit::WindowFrameOf(window);
    // The callbacks below copy this reference and test it before each call, instead of holding a
    // bare pointer to the window.
    ObjectRef<SettingsWindowUIE> ref(window);
    const float left = -kColumnX, right = kColumnX;

    // The left column: the game.
    ButtonUIE* player = ChipButton(world, frame, "PlayerChipButton", "PlayerChipIcon",
                                   Localized("your_checkers", "Your checkers"), {left, 400});
    // Only the player's button has this counter, placed under the label that ChipButton moved up.
    kit::MakeLabel(world, &player->object(), "PlayerChipsCounter", "", 44, {60, -40}, {560, 70},
                   TextAlignment::Center, kit::palette::Cream())
        ->bold = true;
    ButtonUIE* opponent = ChipButton(world, frame, "OpponentChipButton", "OpponentChipIcon",
                                     Localized("opponent_checkers", "Opponent"), {left, 195});
    player->OnTap.Add([ref](ButtonUIE* b) {
        if (ref) ref->OnUserChipButtonPress(b);
    });
    opponent->OnTap.Add([ref](ButtonUIE* b) {
        if (ref) ref->OnOpponentChipButtonPress(b);
    });

    // Automatic throwing: a button that shows its state by its die, strike and checkmark.
    ButtonUIE* autoroll = kit::MakeButton(world, frame, "AutorollButton", "", {left, 35},
                                          {kColumnWidth, 118}, kit::ButtonStyle::Wood);
    SceneObject& a = autoroll->object();
    // The text made by MakeButton is centred and would lie across the icon, so a left-aligned
    // "SettingName" takes its place.
    world.Destroy(a.FindChild("Label"));
    const float iconX = -kColumnWidth / 2 + 70;
    // Three pictures share one spot: a die at 45 % opacity, a full die and the strike. All are
    // created here, and which of them show is a matter of switching them by name.
    Image* dim = kit::MakeDecor(world, &a, "SettingIcon", art::DieIcon(), {iconX, 0}, {88, 88});
    dim->color = glm::vec4(1, 1, 1, 0.45f);
    kit::MakeDecor(world, &a, "SettingIconActive", art::DieIcon(), {iconX, 0}, {88, 88});
    kit::MakeDecor(world, &a, "Autobreak", art::StrikeIcon(), {iconX, 0}, {100, 100});
    // The text runs from -280 to 290, which keeps it 10 clear of the strike on its left and of the
    // checkmark on its right.
    Text* autoName = kit::MakeLabel(
        world, &a, "SettingName", Localized("auto_throw", "Automatic throw"), 44,
        {iconX + 60 + 285, 0}, {570, 100}, TextAlignment::Left, kit::palette::Cream());
    autoName->wordWrapping = false;
    autoName->minFontSize = 32.0f;
    kit::MakeDecor(world, &a, "SettingCheckmark", art::CheckIcon(), {kColumnWidth / 2 - 70, 0},
                   {80, 80});
    autoroll->OnTap.Add([ref](ButtonUIE* b) {
        if (ref) ref->OnAutorollButtonPress(b);
    });

    struct SwitchRow {
        const char* section;
        const char* switcher;
        const char* key;
        const char* english;
        glm::vec2 at;
    };
    // The heights leave gaps for the stepper rows built further down: speed goes at -375 on the
    // left, between -240 and -510, and the volumes go at 265 and -5 on the right, each under its
    // own switch. A new row has to fit around both sets.
    const SwitchRow rows[] = {
        {"MiddleSection", "HintSwitcher", "move_hints", "Move hints", {left, -105}},
        {"ConfirmSetting",
         "ConfirmSwitcher",
         "confirm_turn",
         "Confirm the end of the turn",
         {left, -240}},
        {"PointNumbersSetting",
         "PointNumbersSwitcher",
         "point_numbers",
         "Point numbers",
         {left, -510}},
        {"SoundSetting", "SoundSwitcher", "sound", "Sound", {right, 400}},
        {"MusicSetting", "MusicSwitcher", "music", "Music", {right, 130}},
    };
    for (const SwitchRow& r : rows) {
        SceneObject* row =
            Row(world, frame, r.section, Localized(r.key, r.english), r.at, kActiveLabel);
        // Centred at x = 300, inside the 200 that kSwitchRoom keeps free of the label.
        SettingSwitcherUIE* sw =
            kit::MakeSwitch(world, row, r.switcher, {kColumnWidth / 2 - 110, 0});
        sw->onSwitch.Add([ref](SettingSwitcherUIE* s) {
            if (ref) ref->OnSwitchSetting(s);
        });
    }
    // The confirm switch starts off, as the setting does.
    if (auto* confirm = frame->FindChild("ConfirmSetting")) {
        // The state is set part by part, without a tap, so OnSwitchSetting is not asked to handle
        // a change. The flag, the handle's position and its active picture have to agree, and the
        // child names must match those made by MakeSwitch, spelling included.
        auto* sw = confirm->FindChild("ConfirmSwitcher")->GetComponent<SettingSwitcherUIE>();
        sw->isStateActive = false;
        confirm->FindChild("ConfirmSwitcher")
            ->FindChild("SwitcherHanle")
            ->GetComponent<RectTransform>()
            ->SetAnchoredPosition({-67, 0});
        confirm->FindChild("ConfirmSwitcher")
            ->FindChild("SwitcherHanle")
            ->FindChild("SwitcherHandleActive")
            ->SetActive(false);
        // Comes last, once the flag and the handle both stand at off.
        sw->ShowTrack();
    }
    SceneObject* speed =
        Row(world, frame, "SpeedSetting", Localized("speed", "Speed"), {left, -375}, kActiveLabel);
    Stepper(world, speed, "Speed", 130, [ref](std::int32_t d) {
        if (ref) ref->OnSpeedStep(d);
    });

    // The right column: sound and the interface.
    SceneObject* soundVolume = Row(world, frame, "SoundVolumeSetting",
                                   Localized("volume", "Volume"), {right, 265}, kActiveLabel);
    // The flag tells the two volumes apart: false for sound here, true for music below.
    Stepper(world, soundVolume, "SoundVolume", 170, [ref](std::int32_t d) {
        if (ref) ref->OnVolumeStep(false, d);
    });
    SceneObject* musicVolume = Row(world, frame, "MusicVolumeSetting",
                                   Localized("volume", "Volume"), {right, -5}, kActiveLabel);
    Stepper(world, musicVolume, "MusicVolume", 170, [ref](std::int32_t d) {
        if (ref) ref->OnVolumeStep(true, d);
    });
    SceneObject* language = Row(world, frame, "LanguageSetting", Localized("language", "Language"),
                                {right, -140}, kActiveLabel);
    Stepper(world, language, "Language", 300, [ref](std::int32_t d) {
        if (ref) ref->OnLanguageStep(d);
    });
    SceneObject* opponentKind = Row(world, frame, "OpponentSetting",
                                    Localized("opponent", "Opponent"), {right, -258}, kActiveLabel);
    Stepper(world, opponentKind, "Opponent", 260, [ref](std::int32_t d) {
        if (ref) ref->OnOpponentStep(d);
    });
    // A plain button at the foot of the right column, as high as a row, so that it lines up with
    // the speed row at -375 on the left.
    ButtonUIE* stats =
        kit::MakeButton(world, frame, "DiceStatsButton", Localized("dice_stats", "Dice statistics"),
                        {right, -375}, {kColumnWidth, 112}, kit::ButtonStyle::Brass);
    stats->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->OnDiceStatsButtonPress();
    });
    return &window->object();
}

// Makes only the empty grid and the hint line; the tiles come from the separate "ChipViewUIE"
// template and belong under "Content".
SceneObject* BuildChipsWindow(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<ChipsWindowUIE>(world, parent, "ChipsWindowUIE", {1700, 1020},
                                                   Localized("checker_sets", "Checker sets"));
    SceneObject* frame = kit::WindowFrameOf(window);
    // Holds two rows of five: 1420 by 590 fits into 1500 by 640. A third row would need a height
    // of 900 and run over the title and the hint.
    RectTransform* content =
        kit::MakeRect(world, frame, "Content", {0.5f, 0.5f}, {0, -10}, {1500, 640});
    content->object().AddComponent<TileGrid>();
    Text* hint = kit::MakeLabel(world, frame, "Hint", "", 36, {0, -400}, {1500, 110},
                                TextAlignment::Center, kit::palette::Cream());
    hint->minFontSize = 28.0f;
    return &window->object();
}

// A tile has two click handlers, one on the tile for a set that can be chosen and one on the lock
// for a set that cannot. It is built in the locked state, with the lock showing and the active
// background, the player's mark and the checkmark hidden.
SceneObject* BuildChipTile(World& world, SceneObject* parent) {
    const glm::vec2 size{260, 280};
    Image* tile = kit::MakeImage(world, parent, "ChipViewUIE", kit::PanelSprite(), {0, 0}, size);
    SceneObject& o = tile->object();
    auto* view = o.AddComponent<ChipViewUIE>();
    auto* click = o.AddComponent<ClickHandler>();
    // Locked until the player owns the set.
    click->disableHandler = true;
    click->onClick.Add([ref = ObjectRef<ChipViewUIE>(view)](platform::ui::PointerEventData&) {
        if (ref) ref->OnClick();
    });
    Image* active = kit::MakeDecor(world, &o, "ChipBgActive", kit::PanelSprite(), {0, 0}, size);
    active->color = kit::palette::Felt();
    active->object().SetActive(false);
    Image* shadow = kit::MakeDecor(world, &o, "ChipShadow", kit::DiscSprite(), {0, -6}, {200, 200});
    shadow->color = glm::vec4(0, 0, 0, 0.3f);
    // The set's picture is left without a sprite here, to be given once the tile's set is known.
    kit::MakeDecor(world, &o, "ChipImage", nullptr, {0, 0}, {200, 200})->preserveAspect = true;
    Image* lock = kit::MakeDecor(world, &o, "LockImage", art::LockIcon(), {0, 0}, {120, 120});
    // The whole tile takes the tap while it is locked.
    Image* lockedTap = kit::MakeImage(world, &lock->object(), "LockedTap", nullptr, {0, 0}, size);
    lockedTap->color = glm::vec4(0.0f);
    // As a child of the lock, this tap area is tied to it: hiding the lock uncovers the tile's own
    // handler, which must then be enabled as well, since it starts disabled.
    auto* lockedClick = lockedTap->object().AddComponent<ClickHandler>();
    lockedClick->onClick.Add([ref = ObjectRef<ChipViewUIE>(view)](platform::ui::PointerEventData&) {
        if (ref) ref->OnLockedClick();
    });
    Text* mark =
        kit::MakeLabel(world, &o, "PlayerMark", Localized("your_checkers", "Your checkers"), 30,
                       {0, -105}, {240, 60}, TextAlignment::Center, kit::palette::Cream());
    mark->minFontSize = 20.0f;
    mark->object().SetActive(false);
    kit::MakeDecor(world, &o, "SettingCheckmark", art::CheckIcon(), {90, 100}, {72, 72})
        ->object()
        .SetActive(false);
    return &o;
}

// Headings, credits and the library list are built out of sight, and nothing in this function
// brings them into view. The window has to reveal them after it opens, so a new entry needs the
// same starting state and the same reveal.
SceneObject* BuildAbout(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<AboutWindowUIE>(world, parent, "AboutWindowUIE", {1500, 1120},
                                                   Localized("about", "About"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 brass = kit::palette::Brass(), cream = kit::palette::Cream();
    // This helper and the next capture by reference because they run only while the function does;
    // the tap callbacks further down copy what they need.
    auto heading = [&](const char* name, const std::string& text, float y) {
        Text* t = kit::MakeLabel(world, frame, name, text, 52, {0, y}, {1300, 80},
                                 TextAlignment::Center, brass);
        t->bold = true;
        // Starts fully transparent. The canvas group gives the heading an opacity of its own,
        // apart from the text colour.
        t->object().AddComponent<platform::ui::CanvasGroup>()->alpha = 0.0f;
        return t;
    };
    auto credit = [&](SceneObject* section, const char* name, const std::string& text,
                      glm::vec2 pos, float width) {
        Text* t = kit::MakeLabel(world, section, name, text, 40, pos, {width, 110},
                                 TextAlignment::Center, cream);
        // Starts at a hundredth of its size, too small to see.
        t->object().transform.localScale = glm::vec3(0.01f);
    };
    Text* info = kit::MakeLabel(world, frame, "GameInfo", "", 40, {0, 400}, {1300, 70},
                                TextAlignment::Center, cream);
    info->minFontSize = 28.0f;
    heading("Coders", Localized("about_code", "Programming"), 310);
    SceneObject* coders =
        &kit::MakeRect(world, frame, "CodersSection", {0.5f, 0.5f}, {0, 210}, {1300, 120})
             ->object();
    // Three credits 420 wide at a step of 440 fill the section's 1300 exactly, with 20 between
    // them.
    credit(coders, "Coder1", Localized("credit_rules", "Rules and opponent"), {-440, 0}, 420);
    credit(coders, "Coder2", Localized("credit_board", "Board, dice and physics"), {0, 0}, 420);
    credit(coders, "Coder3", Localized("credit_server", "Menus and game server"), {440, 0}, 420);
    heading("Dizaineris", Localized("about_design", "Design"), 90);
    SceneObject* design =
        &kit::MakeRect(world, frame, "DesignSection", {0.5f, 0.5f}, {0, -10}, {1300, 120})
             ->object();
    credit(design, "Designer1", Localized("credit_art", "Board, checkers and interface art"),
           {0, 0}, 1200);
    // The libraries the game is made with and their licences, by their own names.
    Text* chef = kit::MakeLabel(
        world, frame, "ChefPerson",
        Localized("about_libraries", "Libraries") +
            ": SDL2, SDL2_mixer, SDL2_ttf, SDL2_image, Bullet (zlib) · SQLite (public domain) · "
            "libcurl (curl) · OpenSSL (Apache-2.0) · libpq (PostgreSQL) · Eigen (MPL-2.0) · "
            "GLM, libepoxy, nlohmann-json, cpp-httplib, stb (MIT) · CLI11 (BSD-3-Clause) · "
            "FreeType (FTL) · DejaVu fonts (Bitstream Vera)",
        30, {0, -175}, {1360, 200}, TextAlignment::Center, cream);
    chef->minFontSize = 22.0f;
    // The library list starts both transparent and shrunk, so both have to be undone before it can
    // be read.
    chef->object().AddComponent<platform::ui::CanvasGroup>()->alpha = 0.0f;
    chef->object().transform.localScale = glm::vec3(0.01f);

    ObjectRef<AboutWindowUIE> ref(window);
    using Press = void (AboutWindowUIE::*)();
    // Each link carries a pointer to the window method it calls, so one loop can build and wire
    // them all.
    const std::tuple<const char*, std::string, float, Press> links[] = {
        {"SiteButton", Localized("web_site", "Web site"), -460, &AboutWindowUIE::OnSiteButtonPress},
        {"MailButton", Localized("e_mail", "E-mail"), 0, &AboutWindowUIE::OnMailButtonPress},
        {"PolicyButton", Localized("privacy", "Privacy"), 460,
         &AboutWindowUIE::OnPolicyButtonPress},
    };
    // In a row that closes up over a button whose link is not set.
    RectTransform* row = kit::MakeRect(world, frame, "Links", {0.5f, 0.5f}, {0, -390}, {1340, 130});
    // The group places the active buttons itself. Three take 3 * 420 + 2 * 40 = 1340, the full
    // row; two take 880 and stand centred. The x values in the table match the three-button
    // layout.
    auto* rowLayout = row->object().AddComponent<platform::ui::HorizontalLayoutGroup>();
    rowLayout->spacing = 40;
    rowLayout->childAlignment = platform::ui::ChildAlignment::MiddleCenter;
    for (const auto& [name, label, x, press] : links) {
        ButtonUIE* b = kit::MakeButton(world, &row->object(), name, label, {x, 0}, {420, 130},
                                       kit::ButtonStyle::Brass);
        // The method pointer is copied along with the reference, as the table is gone by the time
        // of a tap.
        b->OnTap.Add([ref, press](ButtonUIE*) {
            if (ref) (ref.Get()->*press)();
        });
    }
    Text* notice = kit::MakeLabel(world, frame, "LinkNotice", "", 30, {0, -495}, {1360, 70},
                                  TextAlignment::Center, kit::palette::Brass());
    notice->minFontSize = 22.0f;
    // Ties the window's OnOpen to its opening, so that it runs then and not while the template is
    // being built.
    window->EventOpen.Add([ref] {
        if (ref) ref->OnOpen();
    });
    return &window->object();
}

// Lays out a table of six faces by four columns with starting values. The figures are meant to be
// replaced by name, such as "Face3Count", "Face3Share" and "Double3Count", so those names must
// stay in step with the code that fills them.
SceneObject* BuildDiceStats(World& world, SceneObject* parent) {
    auto* window =
        kit::MakeWindow<DiceStatsWindowUIE>(world, parent, "DiceStatsWindowUIE", {1500, 1100},
                                            Localized("dice_stats", "Dice statistics"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 cream = kit::palette::Cream(), brass = kit::palette::Brass();
    // Centres of the columns, 300 apart, used by the heads and by the rows alike; the widest cell,
    // a head of 290, still leaves 10 between neighbours.
    const float columns[] = {-450, -150, 150, 450};
    const std::string heads[] = {Localized("dice_stats_face", "Face"),
                                 Localized("dice_stats_count", "Times"),
                                 Localized("dice_stats_share", "Share (fair: 16.7 %)"),
                                 Localized("dice_stats_doubles", "Doubles")};
    for (int c = 0; c < 4; ++c) {
        // Two lines at most: the share's head carries its explanation.
        Text* head = kit::MakeLabel(world, frame, "Head" + std::to_string(c), heads[c], 38,
                                    {columns[c], 372}, {290, 96}, TextAlignment::Center, brass);
        head->bold = true;
        head->lineSpacing = 0.9f;
        head->minFontSize = 28.0f;
    }
    for (int v = 1; v <= 6; ++v) {
        const std::string face = std::to_string(v);
        // Face 1 stands at 280 and face 6 at -120. The cells are 70 high at a step of 80, so rows
        // do not touch.
        const float y = 360.0f - 80.0f * static_cast<float>(v);
        kit::MakeDecor(world, frame, "Face" + face, art::DieFace(v), {columns[0], y}, {64, 64});
        kit::MakeLabel(world, frame, "Face" + face + "Count", "0", 40, {columns[1], y}, {280, 70},
                       TextAlignment::Center, cream);
        // A dash and not a zero: with no throws counted there is no share to give.
        kit::MakeLabel(world, frame, "Face" + face + "Share", "–", 40, {columns[2], y}, {280, 70},
                       TextAlignment::Center, cream);
        kit::MakeLabel(world, frame, "Double" + face + "Count", "0", 40, {columns[3], y}, {280, 70},
                       TextAlignment::Center, cream);
    }
    kit::MakeLabel(world, frame, "ThrowsText", "", 42, {0, -230}, {1300, 70}, TextAlignment::Center,
                   brass);
    kit::MakeLabel(world, frame, "VerdictText", "", 40, {0, -340}, {1300, 130},
                   TextAlignment::Center, cream);
    return &window->object();
}

}  // namespace

// Registers this file's five templates and calls on the game, ratings, progression and history
// windows to register theirs, so one call covers them all.
void RegisterMenuWindows(World& world) {
    // In each of the five registrations here the template's name is also the name the builder
    // gives its root object; rename both together.
    world.RegisterTemplate("DiceStatsWindowUIE", BuildDiceStats);
    singleplayer::RegisterGameWindows(world);
    world.RegisterTemplate("SettingsWindowUIE", BuildSettings);
    world.RegisterTemplate("ChipsWindowUIE", BuildChipsWindow);
    world.RegisterTemplate("ChipViewUIE", BuildChipTile);
    world.RegisterTemplate("AboutWindowUIE", BuildAbout);
    RegisterRatingsWindows(world);
    RegisterProgressionWindows(world);
    RegisterHistoryWindows(world);
}

}  // namespace menus
