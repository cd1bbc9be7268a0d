/*
 * Builds the leader panel and rating panel that sit on the main menu, and the ratings window a
 * click on either one asks the screen to open. The window has four tabs made in one loop: the
 * day's tab opens with a leader board, the others with a heading, and below that come column
 * titles, a scrolling table and the player's own row. One column table drives both the titles and
 * the rows, so they stay lined up. The builders create objects with empty or placeholder content,
 * many of them hidden or transparent, and give them fixed names. RegisterRatingsWindows ties the
 * window and the row to the template names they are built under.
 */
#include "content/menus/RatingsWindows.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <utility>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "content/menus/MenuArt.h"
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
#include "profile/LeaderPanelUIE.h"
#include "profile/RatingPanelUIE.h"
#include "profile/RatingsWndUIE.h"
#include "screens/MainMenuScreen.h"
#include "ui/ButtonUIE.h"
#include "ui/ScrollTable.h"
#include "ui/TabsViewUIE.h"

namespace menus {
namespace {

namespace kit = content::ui;
using platform::ObjectRef;
using platform::SceneObject;
using platform::World;
using platform::ui::CanvasGroup;
using platform::ui::Image;
using platform::ui::RectTransform;
using platform::ui::Text;
using platform::ui::TextAlignment;

// A label that shows what a player typed: markup in a nickname stays text, and a long one is
// drawn smaller (and cut at the label's edge by a mask its caller may put around it).
Text* PlayerLabel(World& world, SceneObject* parent, const std::string& name, float fontSize,
                  glm::vec2 pos, glm::vec2 size, TextAlignment alignment, glm::vec4 colour) {
    // The text starts empty, so no placeholder name shows before a player is known.
    Text* label = kit::MakeLabel(world, parent, name, "", fontSize, pos, size, alignment, colour);
    label->richText = false;
    // With wrapping on, a long name could break onto a second line instead of shrinking towards
    // the minimum size.
    label->wordWrapping = false;
    label->bold = true;
    // Nicknames run up to 32 characters.
    label->minFontSize = 18.0f;
    return label;
}

// A rectangle that cuts what is drawn under it at its edges.
SceneObject* Clip(World& world, SceneObject* parent, const std::string& name, glm::vec2 pos,
                  glm::vec2 size) {
    RectTransform* rect = kit::MakeRect(world, parent, name, {0.5f, 0.5f}, pos, size);
    // The mask only cuts; its own rectangle is not drawn.
    rect->object().AddComponent<platform::ui::Mask>()->showMaskGraphic = false;
    return &rect->object();
}

// An empty group that fades in, holding the parts of the leader board that wait for a leader.
SceneObject* FadingGroup(World& world, SceneObject* parent, const char* name, glm::vec2 pos,
                         glm::vec2 size) {
    RectTransform* rect = kit::MakeRect(world, parent, name, {0.5f, 0.5f}, pos, size);
    // Alpha starts at 0, so the children are laid out and active but invisible until the group's
    // alpha is raised.
    rect->object().AddComponent<CanvasGroup>()->alpha = 0.0f;
    return &rect->object();
}

// The colour of an avatar disc until a row names a picture; a picture is drawn untinted.
const glm::vec4 kEmptySeat{0.36f, 0.23f, 0.14f, 1.0f};

// An avatar in a brass ring; the picture is "AvatarImage", a dim disc until a row names one.
void AvatarDisc(World& world, SceneObject* parent, glm::vec2 pos, float size) {
    // The ring is a full disc behind a smaller picture, so the picture has to be made second. At
    // size 320 the picture is 288 across, which leaves 16 units of brass all round; at 150 it
    // leaves 7.5.
    kit::MakeDecor(world, parent, "AvatarFrame", kit::DiscSprite(), pos, {size, size})->color =
        kit::palette::Brass();
    Image* picture = kit::MakeDecor(world, parent, "AvatarImage", kit::DiscSprite(), pos,
                                    {size * 0.9f, size * 0.9f});
    picture->preserveAspect = true;
    picture->color = kEmptySeat;
}

// --- the table ---

// A row's columns: the place, the avatar, the name and five numbers, in table units (the table
// is 923 wide).
struct Column {
    // Names the cell's object and also picks its layout: BuildRow and BuildHeader compare this
    // text with "Avatar", "PlayerName", "RowNumber" and "TotalNumber". Renaming a column here
    // means changing those comparisons too.
    const char* label;
    // Localization key of the title. Null means no lookup: the row number then shows its English
    // text as it stands, and the avatar column gets no title.
    const char* header;
    const char* english;
    // Measured from the middle of the row, so it is negative in the left half.
    float center;
    float width;
};
// Shared by the row, its cells and the list that scrolls the rows, so they have to change
// together.
constexpr float kRowHeight = 76.0f;
// The columns touch without gaps and their widths add up to 923. The first spans -429.5 ± 32, from
// -461.5 to -397.5, where the avatar's begins; the last ends at 411.5 + 50 = 461.5. Widening one
// column means moving the centres of its neighbours.
constexpr std::array<Column, 8> kColumns{{
    {"RowNumber", nullptr, "#", -429.5f, 64.0f},
    {"Avatar", nullptr, "", -359.5f, 76.0f},
    {"PlayerName", "column_player", "Player", -211.0f, 221.0f},
    {"LevelNumber", "column_level", "Level", -50.5f, 100.0f},
    {"SingleWinsNumber", "column_single_wins", "Solo wins", 62.5f, 126.0f},
    {"OnlineWinsNumber", "column_online_wins", "Online wins", 188.5f, 126.0f},
    {"QuestsNumber", "column_quests", "Quests", 306.5f, 110.0f},
    {"TotalNumber", "column_points", "Points", 411.5f, 100.0f},
}};
// The table and the player's row are drawn larger than their layout units, filling the width
// of the tab's backdrop (923 × 1.25 ≈ 1156).
constexpr float kTableScale = 1.25f;
// The whole tab view is drawn smaller, to fit a 1440-high screen.
constexpr float kTabsScale = 0.8f;

// One row of a table: its band, then the labels the window fills.
SceneObject* BuildRow(World& world, SceneObject* parent, const std::string& name, bool band) {
    const float width = RatingsWndUIE::kTableWidth;
    // Anchor and pivot are both at the top centre, so a position of 0 puts the row flush with its
    // parent's top edge. BuildUserPanel relies on this when it moves its row down.
    RectTransform* rect =
        kit::MakeRect(world, parent, name, {0.5f, 1.0f}, {0, 0}, {width, kRowHeight}, {0.5f, 1.0f});
    SceneObject* row = &rect->object();
    // The player's own row goes without a band because its panel already has a coloured plate.
    if (band) {
        auto* image = row->AddComponent<Image>();
        image->sprite = kit::RowSprite();
        image->type = Image::Type::Sliced;
        image->color = glm::vec4(0.10f, 0.06f, 0.03f, 0.55f);
        // The band is decoration and takes no pointer hits.
        image->raycastTarget = false;
    }
    const glm::vec4 cream = kit::palette::Cream();
    for (const Column& c : kColumns) {
        const std::string label = c.label;
        const glm::vec2 cell{c.width, kRowHeight};
        if (label == "Avatar") {
            // The ring and the picture share one cell, so their positions are relative to the
            // column's centre. The ring shows 3 units wide, 62 against 56.
            RectTransform* avatar =
                kit::MakeRect(world, row, "AvatarCell", {0.5f, 0.5f}, {c.center, 0}, cell);
            kit::MakeDecor(world, &avatar->object(), "AvatarRing", kit::DiscSprite(), {0, 0},
                           {62, 62})
                ->color = kit::palette::Brass();
            Image* picture = kit::MakeDecor(world, &avatar->object(), "Avatar", kit::DiscSprite(),
                                            {0, 0}, {56, 56});
            picture->preserveAspect = true;
            picture->color = kEmptySeat;
        } else if (label == "PlayerName") {
            // A name that is too wide even at the smallest font size is cut at the column's edge
            // instead of running into the level.
            SceneObject* clip = Clip(world, row, "NameClip", {c.center, 0}, cell);
            // Moving the label 5 right and making it 10 narrower insets only its left side: in a
            // 221-wide column it runs from -100.5 to 110.5 of a clip that spans ±110.5.
            PlayerLabel(world, clip, label, 30, {5, 0}, {c.width - 10, kRowHeight},
                        TextAlignment::Left, cream);
        } else {
            const bool bold = label == "RowNumber" || label == "TotalNumber";
            // The dash stands in the cell until a value is written.
            Text* t = kit::MakeLabel(world, row, label, "-", label == "RowNumber" ? 34.0f : 30.0f,
                                     {c.center, 0}, cell, TextAlignment::Center,
                                     label == "TotalNumber" ? kit::palette::Brass() : cream);
            t->bold = bold;
            t->wordWrapping = false;
        }
    }
    return row;
}

// Fixes the name and the band, leaving the two parameters that RegisterTemplate's builders take.
SceneObject* BuildRowTemplate(World& world, SceneObject* parent) {
    return BuildRow(world, parent, "RatingRow", true);
}

// The column titles over a table, in the table's units and scale.
void BuildHeader(World& world, SceneObject* view, float top) {
    // The pivot is at the top, so the scale grows the header downwards only: 56 units become 70 in
    // the view, and the table is placed 70 below the header's top.
    RectTransform* rect = kit::MakeRect(world, view, "TableHeader", {0.5f, 1.0f}, {0, -top},
                                        {RatingsWndUIE::kTableWidth, 56}, {0.5f, 1.0f});
    rect->object().transform.localScale = glm::vec3(kTableScale, kTableScale, 1.0f);
    for (const Column& c : kColumns) {
        // Skips the avatar column, the one without a key that is not the row number.
        if (!c.header && std::string(c.label) != "RowNumber") continue;
        const std::string text = c.header ? Localized(c.header, c.english) : c.english;
        const bool name = std::string(c.label) == "PlayerName";
        // The name's title gets the same 5-unit shift and 10-unit narrowing as the names in
        // BuildRow, so both start at -311.5. The other titles are centred over their numbers.
        Text* t = kit::MakeLabel(
            world, &rect->object(), std::string("Header") + c.label, text, name ? 24.0f : 21.0f,
            {c.center + (name ? 5.0f : 0.0f), 0}, {c.width - 10.0f, 56},
            name ? TextAlignment::Left : TextAlignment::Center, kit::palette::Brass());
        t->bold = name;
        t->lineSpacing = 0.9f;
        // Wrapped, but never inside a word.
        t->minFontSize = 14.0f;
    }
}

// The day's leader over the first table, with the countdown to the end of the day.
void BuildLeaderBoard(World& world, SceneObject* view) {
    const glm::vec2 size{1116, 560};
    // Starts 20 below the view's top and is 560 high, so it ends at 580, just above the header at
    // 600.
    RectTransform* rect =
        kit::MakeRect(world, view, "LeaderBoard", {0.5f, 1.0f}, {0, -20}, size, {0.5f, 1.0f});
    SceneObject* board = &rect->object();
    auto* plate = board->AddComponent<Image>();
    plate->sprite = kit::PanelSprite();
    plate->type = Image::Type::Sliced;
    plate->color = glm::vec4(0.30f, 0.19f, 0.11f, 0.9f);
    plate->raycastTarget = false;

    // The picture, the level and the cup are separate groups, so each can be faded on its own.
    SceneObject* icon = FadingGroup(world, board, "UserIcon", glm::vec2(-300, -10), {380, 460});
    // The crown's lower edge is at 106 and the avatar's top at 130. Being made first, the crown
    // has its lowest 24 units behind the disc.
    kit::MakeDecor(world, icon, "Crown", kit::CrownSprite(), {0, 170}, {170, 128});
    RectTransform* avatar =
        kit::MakeRect(world, icon, "Avatar", {0.5f, 0.5f}, {0, -30}, {320, 320});
    AvatarDisc(world, &avatar->object(), {0, 0}, 320);

    // Placed on the lower right rim of the avatar: the disc's centre is at (-300, -40) with a
    // radius of 160, and the badge is about 170 away from it.
    SceneObject* level = FadingGroup(world, board, "Level", glm::vec2(-170, -150), {110, 110});
    kit::MakeDecor(world, level, "LevelBadge", kit::DiscSprite(), {0, 0}, {110, 110})->color =
        kit::palette::Brass();
    kit::MakeLabel(world, level, "LevelText", "", 50, {0, 0}, {110, 110}, TextAlignment::Center,
                   kit::palette::Ink())
        ->bold = true;

    // Centre of the right-hand column. The widest labels, 620 units, run from -80 to 540, clear of
    // the avatar group, which ends at -110, and inside the board's edge at 558.
    const float right = 230;
    SceneObject* cup = FadingGroup(world, board, "Cup", glm::vec2(right - 270, 195), {90, 90});
    kit::MakeDecor(world, cup, "CupIcon", art::CupIcon(), {0, 0}, {90, 90});
    Text* caption = kit::MakeLabel(
        world, board, "LeaderCaption", Localized("leader_of_day", "Leader of the day"), 50,
        glm::vec2(right + 42, 195), {510, 90}, TextAlignment::Center, kit::palette::Brass());
    caption->bold = true;
    caption->wordWrapping = false;
    caption->minFontSize = 38.0f;
    Text* name = PlayerLabel(world, board, "UserName", 60, glm::vec2(right, 80), {620, 100},
                             TextAlignment::Center, kit::palette::Cream());
    // The name fades by itself, so it carries its own group instead of sitting in a FadingGroup.
    name->object().AddComponent<CanvasGroup>()->alpha = 0.0f;

    kit::MakeLabel(world, board, "TimerCaption", Localized("day_ends_in", "The day ends in"), 38,
                   glm::vec2(right, -55), {620, 70}, TextAlignment::Center, kit::palette::Cream());
    // Offsets from the column's centre. The boxes touch: hours from -175 to -25, the colon from
    // -25 to 25, minutes from 25 to 175.
    const std::pair<const char*, float> timer[] = {
        {"TimerTimeHours", -100}, {"TimerTime", 0}, {"TimerTimeMinutes", 100}};
    for (const auto& [part, x] : timer) {
        // "TimerTime" is the colon, not a time value; the digits are in the other two labels.
        const bool separator = std::string(part) == "TimerTime";
        Text* t = kit::MakeLabel(world, board, part, separator ? ":" : "00", 100,
                                 glm::vec2(right + x, -165), {separator ? 50.0f : 150.0f, 130},
                                 TextAlignment::Center, kit::palette::Brass());
        t->bold = true;
        t->wordWrapping = false;
    }
}

// A heading over the week's, month's and total table.
void BuildPeriodHeading(World& world, SceneObject* view, const std::string& text) {
    // Starts 30 below the view's top and is 240 high, ending at 270, above the header at 300.
    RectTransform* rect = kit::MakeRect(world, view, "PeriodHeading", {0.5f, 1.0f}, {0, -30},
                                        {1116, 240}, {0.5f, 1.0f});
    kit::MakeDecor(world, &rect->object(), "PeriodCup", art::CupIcon(), {0, 50}, {120, 120});
    Text* t = kit::MakeLabel(world, &rect->object(), "PeriodTitle", text, 54, {0, -75}, {1080, 90},
                             TextAlignment::Center, kit::palette::Brass());
    t->bold = true;
    t->wordWrapping = false;
    t->minFontSize = 40.0f;
}

// The player's own row under a table, on green.
void BuildUserPanel(World& world, SceneObject* view) {
    const float width = RatingsWndUIE::kTableWidth;
    // Anchored by its bottom edge, 8 above the view's, so the scale grows it upwards: 112 units
    // become 140.
    RectTransform* rect =
        kit::MakeRect(world, view, "UserPanel", {0.5f, 0.0f}, {0, 8}, {width, 112}, {0.5f, 0.0f});
    SceneObject* panel = &rect->object();
    panel->transform.localScale = glm::vec3(kTableScale, kTableScale, 1.0f);
    auto* plate = panel->AddComponent<Image>();
    plate->sprite = kit::RowSprite();
    plate->type = Image::Type::Sliced;
    plate->color = kit::palette::Felt();
    plate->raycastTarget = false;
    // The caption fills the strip from 2 to 34 units below the panel's top. Its left edge is 10
    // units in from the panel's.
    kit::MakeLabel(world, panel, "YourPlace", Localized("your_place", "Your place"), 26,
                   {-width / 2 + 160, 38}, {300, 32}, TextAlignment::Left, kit::palette::Cream())
        ->bold = true;
    SceneObject* row = BuildRow(world, panel, "UserRow", false);
    // The row hangs from the panel's top, so -34 starts it right under the caption. It ends at 34
    // + 76 = 110 of the 112 units.
    row->GetComponent<RectTransform>()->SetAnchoredPosition({0, -34});
    // Hidden to begin with; the row holds only dashes and an empty name until it is filled.
    panel->SetActive(false);
}

SceneObject* BuildRatingsWindow(World& world, SceneObject* parent) {
    const glm::vec2 frameSize{1060, 1330};
    auto* window = kit::MakeWindow<RatingsWndUIE>(world, parent, "RatingsWndUIE", frameSize,
                                                  Localized("ratings", "Ratings"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const float tabsWidth = RatingsWndUIE::kBackdropWidth, viewHeight = 1340.0f;
    const std::array<std::string, 4> labels{
        Localized("rating_day", "Day"), Localized("rating_week", "Week"),
        Localized("rating_month", "Month"), Localized("rating_total", "All time")};
    // The tab view is 1340 + 100 = 1440 high and is drawn at 0.8, which makes 1152, half of it
    // being 576. Subtracting that half from a point 130 below the frame's top puts the drawn
    // view's upper edge there. The 576 has to follow any change to the height or to kTabsScale.
    TabsViewUIE* tabs = kit::MakeTabs(world, frame, "Tabs", {0, frameSize.y / 2 - 130 - 576},
                                      {tabsWidth, viewHeight + 100}, labels);
    // Together with the tables' own 1.25 this gives a scale of 1, so a table is drawn 923 wide
    // inside the 1060-wide frame.
    tabs->object().transform.localScale = glm::vec3(kTabsScale, kTabsScale, 1.0f);
    // Hands the tab sprites on to the window's script, which has its own field for them.
    window->tabsSprites = tabs->tabsSprites;
    // Three entries for four tabs, since the day's tab shows the leader board instead. Tab 2 reads
    // entry 0.
    const char* headings[][2] = {
        {"best_of_week", "Best players of the week"},
        {"best_of_month", "Best players of the month"},
        {"best_of_all_time", "Best players of all time"},
    };
    for (int i = 1; i <= 4; ++i) {
        // The views are found by name, counted from 1, and used without a null check, so the tab
        // kit has to have made "View1" to "View4".
        SceneObject* view = tabs->object().FindChild("View" + std::to_string(i));
        // Made before the view's other parts so that it lies behind them.
        Image* backdrop =
            kit::MakeDecor(world, view, "ViewBackgroud" + std::to_string(i), kit::PanelSprite(),
                           {0, 0}, {tabsWidth, RatingsWndUIE::kBackdropHeight});
        backdrop->color = glm::vec4(0.22f, 0.13f, 0.07f, 0.85f);
        // Moves the backdrop from the centre to the view's top edge, the edge the header and the
        // table are measured from as well.
        backdrop->object().GetComponent<RectTransform>()->Place(
            {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {tabsWidth, RatingsWndUIE::kBackdropHeight});
        const bool day = i == 1;
        if (day) {
            BuildLeaderBoard(world, view);
        } else {
            BuildPeriodHeading(world, view, Localized(headings[i - 2][0], headings[i - 2][1]));
        }
        // The header and the table start lower under the leader board.
        const float headerTop = day ? 600.0f : 300.0f;
        BuildHeader(world, view, headerTop);
        // The day's table has a height of its own, because the taller leader board pushes its top
        // down by 300.
        const float tableHeight =
            day ? RatingsWndUIE::kDayTableHeight : RatingsWndUIE::kTableHeight;
        ScrollTable* table = kit::MakeList(world, view, "RatingTable", {0, 0},
                                           {RatingsWndUIE::kTableWidth, tableHeight}, kRowHeight);
        // The table begins where the scaled header ends: 600 + 70 = 670 below the top on the day's
        // tab, 370 on the others. The top pivot keeps that edge in place when the scale is
        // applied.
        table->object().GetComponent<RectTransform>()->Place(
            {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -(headerTop + 56 * kTableScale)},
            {RatingsWndUIE::kTableWidth, tableHeight});
        table->object().transform.localScale = glm::vec3(kTableScale, kTableScale, 1.0f);
        SceneObject* content = &table->content->object();
        // Stacks the rows from the top with 4 units between them and at both ends. Ten rows of 76
        // need 760 + 36 + 8 = 804 units.
        auto* rows = content->AddComponent<platform::ui::VerticalLayoutGroup>();
        rows->spacing = 4;
        rows->padding.top = 4;
        rows->padding.bottom = 4;
        rows->childAlignment = platform::ui::ChildAlignment::UpperCenter;
        // Makes the content as tall as its rows, which gives the table its scrolling range.
        content->AddComponent<platform::ui::ContentSizeFitter>()->verticalFit =
            platform::ui::ContentSizeFitter::FitMode::PreferredSize;
        // In place of the rows of a period nobody has played in yet.
        Text* empty =
            kit::MakeLabel(world, view, "EmptyTableText",
                           Localized("rating_nobody_yet", "Nobody has played in this period yet"),
                           40, {0, 0}, {RatingsWndUIE::kTableWidth * kTableScale, 120},
                           TextAlignment::Center, kit::palette::Cream());
        // Unlike the table this label is not scaled, so its width is multiplied by kTableScale to
        // match. It starts 40 below the table's top.
        empty->object().GetComponent<RectTransform>()->Place(
            {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -(headerTop + 56 * kTableScale + 40)},
            {RatingsWndUIE::kTableWidth * kTableScale, 120});
        empty->raycastTarget = false;
        // Hidden at first, so the message does not show before it is known whether the period has
        // rows.
        empty->object().SetActive(false);
        BuildUserPanel(world, view);
    }
    // The handler keeps an ObjectRef, not a bare pointer, and tests it on each switch, so a switch
    // that comes after the window is gone does nothing. Switches raised before this subscription
    // do not reach the window.
    tabs->eventTabSwitched.Add(
        [ref = ObjectRef<RatingsWndUIE>(window)](std::int32_t id, KorviObject* view) {
            if (ref) ref->OnTabClicked(id, view);
        });
    return &window->object();
}

// The menu's screen script, found from any object of the menu at the moment it is needed.
MainMenuScreen* ScreenOf(SceneObject* o) {
    // Starts with the object itself and climbs through its parents, returning the nearest screen.
    // A null object, or one outside a menu screen, gives null.
    for (; o; o = o->parent()) {
        if (auto* screen = o->GetComponent<MainMenuScreen>()) return screen;
    }
    return nullptr;
}

// The whole panel is a button to the ratings window, which the keyboard reaches too.
void OpensTheRatings(SceneObject* place) {
    place->AddComponent<platform::animation::Animator>(kit::ButtonAnimator());
    auto* button = place->AddComponent<ButtonUIE>();
    // A click goes first to the ButtonUIE's Tap, and opening the ratings hangs on that script's
    // OnTap instead of on the click directly.
    place->AddComponent<platform::ui::Button>()->onClick.Add([ref = ObjectRef<ButtonUIE>(button)] {
        if (ref) ref->Tap();
    });
    // The screen is looked up at the tap, not captured now, so the panel may be built before it is
    // attached under the screen. Without a screen above it, the tap does nothing.
    button->OnTap.Add([](ButtonUIE* tapped) {
        if (MainMenuScreen* screen = ScreenOf(&tapped->object())) screen->OnRatingDetailsClicked();
    });
}

}  // namespace

// The names are the keys by which the world finds these builders, so code that asks for the window
// or a row has to use the same spelling.
void RegisterRatingsWindows(World& world) {
    world.RegisterTemplate("RatingsWndUIE", BuildRatingsWindow);
    world.RegisterTemplate("RatingRow", BuildRowTemplate);
}

// Fills a place the menu has already laid out. Without a place nothing is built; otherwise the
// place needs a RectTransform, whose size positions the caption. The level, nickname and wins stay
// inactive until there is a leader to show.
void BuildLeaderPanel(World& world, SceneObject* place) {
    if (!place) return;
    auto* frame = place->AddComponent<Image>();
    frame->sprite = kit::FrameSprite();
    frame->type = Image::Type::Sliced;
    const glm::vec2 size = place->GetComponent<RectTransform>()->size();
    place->AddComponent<LeaderPanelUIE>();

    // Follows the size of the place: the caption's centre is 58 below the top edge, and 30 units
    // stay free on either side.
    Text* caption = kit::MakeLabel(world, place, "LeaderCaption",
                                   Localized("leader_of_day", "Leader of the day"), 34,
                                   glm::vec2(0, size.y / 2 - 58), {size.x - 60, 56},
                                   TextAlignment::Center, kit::palette::Brass());
    caption->bold = true;
    caption->wordWrapping = false;
    RectTransform* seat =
        kit::MakeRect(world, place, "Seat", {0.5f, 0.5f}, glm::vec2(-110, -30), {150, 150});
    AvatarDisc(world, &seat->object(), {0, 0}, 150);
    // Sits on the lower right rim of the seat: 55 right of and 55 below its centre is about 78
    // units away, against a radius of 75.
    SceneObject* level =
        &kit::MakeRect(world, place, "Level", {0.5f, 0.5f}, glm::vec2(-55, -85), {66, 66})
             ->object();
    kit::MakeDecor(world, level, "LevelBadge", kit::DiscSprite(), {0, 0}, {66, 66})->color =
        kit::palette::Brass();
    kit::MakeLabel(world, level, "LevelText", "", 32, {0, 0}, {66, 66}, TextAlignment::Center,
                   kit::palette::Ink())
        ->bold = true;
    level->SetActive(false);
    // The label is 220 wide in a 230-wide clip, so a name that fits stays clear of the cut, and a
    // longer one ends there instead of running over the frame.
    SceneObject* clip = Clip(world, place, "NicknameClip", {75, 10}, {230, 60});
    // Only the label is switched off; the clip around it stays active, so activating the label is
    // enough to show the name.
    PlayerLabel(world, clip, "LeaderNickname", 34, {0, 0}, {220, 60}, TextAlignment::Center,
                kit::palette::Cream())
        ->object()
        .SetActive(false);
    SceneObject* wins =
        &kit::MakeRect(world, place, "Wins", {0.5f, 0.5f}, glm::vec2(75, -60), {220, 70})->object();
    kit::MakeDecor(world, wins, "WinsIcon", art::CupIcon(), {-70, 0}, {60, 60});
    kit::MakeLabel(world, wins, "WinsNumber", "", 44, {30, 0}, {150, 70}, TextAlignment::Center,
                   kit::palette::Brass())
        ->bold = true;
    wins->SetActive(false);

    OpensTheRatings(place);
}

// Puts a cup and one text label, empty at first, on the given place, and makes the whole place
// open the ratings. A null place is skipped.
void BuildRatingPanel(World& world, SceneObject* place) {
    if (!place) return;
    auto* frame = place->AddComponent<Image>();
    frame->sprite = kit::FrameSprite();
    frame->type = Image::Type::Sliced;

    const glm::vec2 size = place->GetComponent<RectTransform>()->size();
    kit::MakeDecor(world, place, "RatingCup", art::CupIcon(), glm::vec2(0, 62), {84, 84});
    // The text may use several lines in its 120 units of height, from 18 down to -102, just under
    // the cup, whose lower edge is at 20.
    kit::MakeLabel(world, place, "RatingText", "", 32, glm::vec2(0, -42), {size.x - 70, 120},
                   TextAlignment::Center, kit::palette::Cream());
    place->AddComponent<RatingPanelUIE>();
    OpensTheRatings(place);
}

}  // namespace menus
