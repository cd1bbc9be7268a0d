/*
 * Builds the match list and the analysis window as templates: fixed rows of labels and buttons,
 * most labels starting empty. Taps are passed on to the window's own component, which does the
 * work; the builders only lay out and connect. The handlers hold an ObjectRef to that component
 * and test it first, so a tap that outlives the window does nothing. Object names count rows from
 * 1, while the window's methods are given indexes from 0.
 */
#include "content/menus/HistoryWindows.h"

#include <string>
#include <utility>

#include "app/Localized.h"
#include "content/ui/UiKit.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AnalysisWndUIE.h"
#include "screens/MatchHistoryWndUIE.h"
#include "ui/ButtonUIE.h"

namespace menus {

namespace {

namespace kit = content::ui;
using platform::SceneObject;
using platform::World;
using platform::ui::TextAlignment;

SceneObject* BuildHistory(World& world, SceneObject* parent) {
    auto* window =
        kit::MakeWindow<MatchHistoryWndUIE>(world, parent, "MatchHistoryWndUIE", {1760, 1150},
                                            Localized("past_matches", "Past matches"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 cream = kit::palette::Cream(), brass = kit::palette::Brass();
    const platform::ObjectRef<MatchHistoryWndUIE> ref(window);
    for (int i = 0; i < MatchHistoryWndUIE::kRows; ++i) {
        const std::string row = "Row" + std::to_string(i + 1);
        // Rows are 96 high and 105 apart, which leaves a gap of 9. A sixth row would end at -243,
        // but a seventh, centred at -300, would run into the paging buttons, whose tops are at
        // -305.
        const float y = 330.0f - 105.0f * static_cast<float>(i);
        SceneObject* line =
            &kit::MakeRect(world, frame, row, {0.5f, 0.5f}, {0, y}, {1660, 96})->object();
        // The date, variant and opponent; then the result and the length.
        kit::MakeLabel(world, line, row + "Match", "", 32, {-600, 0}, {450, 90},
                       TextAlignment::Center, cream)
            ->minFontSize = 20.0f;
        kit::MakeLabel(world, line, row + "Result", "", 32, {-175, 0}, {370, 90},
                       TextAlignment::Center, cream)
            ->minFontSize = 20.0f;
        // The order here is tied to the tests on a in the tap handler below: moving an entry
        // without changing them would make a button do another one's action.
        const std::pair<const char*, std::string> actions[] = {
            {"ReplayButton", Localized("watch_replay", "Replay")},
            {"AnalyseButton", Localized("analyse", "Analyse")},
            {"SaveButton", Localized("save", "Save")},
        };
        // The buttons are centred at 150, 415 and 680. The last ends at 805, inside the row's
        // right edge at 830, so a fourth would not fit at this width.
        for (int a = 0; a < 3; ++a) {
            ButtonUIE* button = kit::MakeButton(
                world, line, row + actions[a].first, actions[a].second,
                {150.0f + 265.0f * static_cast<float>(a), 0}, {250, 86}, kit::ButtonStyle::Wood);
            // The row and action numbers are captured by value, since both loop variables have
            // moved on by the time of a tap.
            button->OnTap.Add([ref, i, a](ButtonUIE*) {
                if (!ref) return;
                if (a == 0) ref->Replay(i);
                if (a == 1) ref->Analyse(i);
                if (a == 2) ref->Save(i);
            });
        }
    }
    // Shares its space with the rows, close to the third one at 120, so it is meant to have text
    // only while the rows are empty.
    kit::MakeLabel(world, frame, "EmptyText", "", 42, {0, 100}, {1400, 90}, TextAlignment::Center,
                   brass);
    ButtonUIE* newer = kit::MakeButton(world, frame, "NewerButton", Localized("newer", "Newer"),
                                       {-560, -350}, {300, 90}, kit::ButtonStyle::Brass);
    newer->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->Newer();
    });
    ButtonUIE* older = kit::MakeButton(world, frame, "OlderButton", Localized("older", "Older"),
                                       {560, -350}, {300, 90}, kit::ButtonStyle::Brass);
    older->OnTap.Add([ref](ButtonUIE*) {
        if (ref) ref->Older();
    });
    kit::MakeLabel(world, frame, "StatusText", "", 30, {0, -350}, {760, 110}, TextAlignment::Center,
                   cream)
        ->minFontSize = 20.0f;
    return &window->object();
}

SceneObject* BuildAnalysis(World& world, SceneObject* parent) {
    auto* window = kit::MakeWindow<AnalysisWndUIE>(world, parent, "AnalysisWndUIE", {1500, 1100},
                                                   Localized("analysis", "Analysis"));
    SceneObject* frame = kit::WindowFrameOf(window);
    const glm::vec4 cream = kit::palette::Cream(), brass = kit::palette::Brass();
    SceneObject* bar =
        &kit::MakeRect(world, frame, "ProgressBar", {0.5f, 0.5f}, {0, 360}, {1200, 36})->object();
    bar->AddComponent<platform::ui::Image>()->color = {0.10f, 0.07f, 0.04f, 0.8f};
    // Anchored and pivoted at the bar's left edge with no width, so widening it grows the fill to
    // the right only. The bar is full at a width of 1200.
    SceneObject* fill =
        &kit::MakeRect(world, bar, "ProgressFill", {0.0f, 0.5f}, {0, 0}, {0, 36}, {0.0f, 0.5f})
             ->object();
    fill->AddComponent<platform::ui::Image>()->color = {0.20f, 0.85f, 0.95f, 0.9f};
    kit::MakeLabel(world, frame, "ProgressText", "", 34, {0, 300}, {1300, 60},
                   TextAlignment::Center, cream);
    kit::MakeLabel(world, frame, "ErrorRateText", "", 44, {0, 220}, {1350, 80},
                   TextAlignment::Center, cream)
        ->minFontSize = 28.0f;
    platform::ui::Text* band = kit::MakeLabel(world, frame, "BandText", "", 50, {0, 130},
                                              {1300, 80}, TextAlignment::Center, brass);
    band->bold = true;
    kit::MakeLabel(world, frame, "WorstTitle", "", 40, {0, 40}, {1300, 70}, TextAlignment::Center,
                   brass);
    const platform::ObjectRef<AnalysisWndUIE> ref(window);
    // Counts from 1 to suit the object names. The lines run from y = -40 down to -360, 80 apart
    // and 70 high.
    for (int i = 1; i <= 5; ++i) {
        const float y = 40.0f - 80.0f * static_cast<float>(i);
        // The text spans -695 to 435 and the button beside it 450 to 680. Widening either one by
        // more than a few units makes them overlap.
        kit::MakeLabel(world, frame, "Worst" + std::to_string(i), "", 34, {-130, y}, {1130, 70},
                       TextAlignment::Center, cream)
            ->minFontSize = 22.0f;
        // The decision on the board, at the throw it was taken on.
        ButtonUIE* replay = kit::MakeButton(
            world, frame, "Worst" + std::to_string(i) + "ReplayButton",
            Localized("watch_replay", "Replay"), {565, y}, {230, 70}, kit::ButtonStyle::Wood);
        replay->OnTap.Add([ref, i](ButtonUIE*) {
            if (ref) ref->OpenWorst(static_cast<std::size_t>(i - 1));
        });
        // Starts inactive, so a line without a decision offers no replay until its button is
        // switched on.
        replay->object().SetActive(false);
    }
    return &window->object();
}

}  // namespace

// Windows are created by these exact names, as the main menu's history button does with
// "MatchHistoryWndUIE", so a name changed here must change there too. This runs when the menu
// scene is registered, before any scene is built from it.
void RegisterHistoryWindows(World& world) {
    world.RegisterTemplate("MatchHistoryWndUIE", BuildHistory);
    world.RegisterTemplate("AnalysisWndUIE", BuildAnalysis);
}

}  // namespace menus
