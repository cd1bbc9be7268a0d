/*
 * Runs the way from the main menu into a match. The play button fades the games menu out and shows
 * the single-player menu, whose buttons slide out from a spot; hiding it raises onMenuHide, so
 * that the games menu can fade in again. Choosing a variant looks for a saved game of that type
 * and either asks through a dialog or loads the game scene directly. The type and the saved row
 * found at the press are kept in members until the dialog answers.
 */
#include "screens/GamesMenu.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/SceneLoader.h"
#include "app/Variables.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/AboutWindowUIE.h"
#include "screens/SettingsWindowUIE.h"
#include "ui/ButtonUIE.h"
#include "ui/Transition.h"
#include "ui/WindowFactory.h"

namespace {

constexpr const char* kGameScene = "SinglePlayer";
constexpr float kFade = 0.15f;

void SetLabel(ButtonUIE* button, const char* child, std::int32_t value) {
    // A template without the label is a broken template: the name map's error says which.
    if (auto* text = button->children().at(child)->textMesh()) text->text = std::to_string(value);
}

}  // namespace

void GamesMenuUIE::OnMenuButtonPress(std::int32_t buttonIndex) {
    // Only the button with index 1 opens the single-player menu; other indices are ignored.
    if (buttonIndex != 1) return;
    PerformWithDelay(0.05f, [this] {
        StartRoutine(Transition::FadeOut(canvasGroup(), kFade));
        if (SingleGamesMenuUIE* menu = singleGamesMenu.Get()) menu->Show();
    });
}

void GamesMenuUIE::OnSingleGamesMenuHide() {
    StartRoutine(Transition::FadeIn(canvasGroup(), kFade));
}

void SingleGamesMenuUIE::OnStart() {
    // Starts transparent, so the first Show has something to fade in from.
    if (platform::ui::CanvasGroup* group = canvasGroup()) group->alpha = 0.0f;
    if (G::O && G::O->Metrics) {
        for (const auto& row : G::O->Metrics->GetTableData<MetricsTypes::GameStats>()) {
            ButtonUIE* button = row->game_type_id == 1   ? longGameButton.Get()
                                : row->game_type_id == 2 ? shotGameButton.Get()
                                                         : nullptr;
            // Rows of other game types have no button here; a type without a row leaves its labels
            // as the template has them.
            if (!button) continue;
            SetLabel(button, "GamersText", row->games);
            SetLabel(button, "CupsText", row->wins);
        }
    }
    // Hidden until shown: invisible buttons must not take taps.
    object().SetActive(false);
}

void SingleGamesMenuUIE::SetLayoutEnabled(bool enabled) {
    if (auto* layout = object().GetComponent<platform::ui::HorizontalLayoutGroup>())
        layout->SetEnabled(enabled);
    if (auto* fitter = object().GetComponent<platform::ui::ContentSizeFitter>())
        fitter->SetEnabled(enabled);
}

// Takes the buttons out of the automatic layout, moves them onto the spot and lets them slide back
// to where the layout had put them.
void SingleGamesMenuUIE::Show() {
    hiding_ = false;
    SetActive(true);
    // Switched off before the buttons are moved by hand, since a running layout would set their
    // positions itself and fight the slide.
    if (auto* fitter = object().GetComponent<platform::ui::ContentSizeFitter>())
        fitter->SetEnabled(false);
    if (auto* layout = object().GetComponent<platform::ui::HorizontalLayoutGroup>())
        layout->SetEnabled(false);
    if (object().ChildCount() < 3) {
        platform::log::Line("Single-player menu: needs the spot and two buttons as children");
        return;
    }
    platform::SceneObject* spot = object().Child(0);
    auto* spotRect = spot->GetComponent<platform::ui::RectTransform>();
    platform::SceneObject* buttons[2] = {object().Child(1), object().Child(2)};
    for (std::size_t i = 0; i < 2; ++i) {
        auto* rect = buttons[i]->GetComponent<platform::ui::RectTransform>();
        if (!rect || !spotRect) continue;
        // Read before the button jumps to the spot, otherwise the slide would end where it began.
        // With a button at x = 120 and the spot at 0, 120 is remembered, the button is put at 0
        // and moves back to 120 in a quarter of a second. Indices 1 and 2 match the child numbers.
        defaultButtonsPosition[i + 1] = rect->anchoredPosition();
        rect->SetAnchoredPosition(spotRect->anchoredPosition());
        StartRoutine(Transition::MoveRect(rect, defaultButtonsPosition[i + 1], 0.25f));
    }
    // The spot is drawn last, over the buttons as they slide out from under it.
    for (platform::SceneObject* button : buttons)
        button->SetSiblingIndex(0);
    StartRoutine(Transition::FadeIn(canvasGroup(), kFade));
}

void SingleGamesMenuUIE::Hide() {
    // A second call during the fade is ignored, so one hiding raises onMenuHide once and schedules
    // one clean-up.
    if (!object().activeSelf() || hiding_) return;
    hiding_ = true;
    StartRoutine(Transition::FadeOut(canvasGroup(), kFade));
    // The wait equals the fade, so the object stays active until it has become transparent;
    // children are reordered and the layout restored only then.
    PerformWithDelay(kFade, [this] {
        if (object().ChildCount() >= 3) {
            // Undoes the reordering of Show. That left the order second button, first button,
            // spot. Moving child 1 to the front gives first, second, spot; moving child 2 to the
            // front then gives spot, first, second, the order the next Show relies on.
            object().Child(1)->SetSiblingIndex(0);
            object().Child(2)->SetSiblingIndex(0);
        }
        SetLayoutEnabled(true);
        hiding_ = false;
        SetActive(false);
    });
    // Raised at once and not after the fade, so a listener can fade in while this menu fades out.
    onMenuHide.Raise();
}

// Remembers the type, then takes the first saved game of that type. If there is one and the dialog
// can be created, the method ends there and the answer arrives in OnDialogButtonPress; otherwise
// the game loads straight away.
void SingleGamesMenuUIE::OnSingleButtonPress(std::int32_t buttonIndex) {
    if (!G::O || !G::O->Variables || !G::O->Metrics) return;
    currentGameTypeID = buttonIndex;
    G::O->Variables->previousScene = kGameScene;
    savedGame.reset();
    for (const auto& row : G::O->Metrics->GetTableData<MetricsTypes::SavedGames>()) {
        if (row->game_type != currentGameTypeID) continue;
        // Holds the row until the dialog is answered, because Replay needs it to delete the
        // record.
        savedGame = row;
        auto* dialog = CreateWindowUnderCanvas<DialogGameWindowUIE>(world(), "DialogGameWindowUIE");
        // Without a dialog the game still starts, and the saved row stays in the store.
        if (!dialog) break;
        dialog->dialogEvent.Add([ref = platform::ObjectRef<SingleGamesMenuUIE>(this)](
                                    DialogSubject subject, DialogGameWindowUIE::ButtonTag tag) {
            if (ref) ref->OnDialogButtonPress(subject, tag);
        });
        dialog->Open(DialogSubject::ContinueGame);
        return;
    }
    LoadGame();
}

void SingleGamesMenuUIE::OnDialogButtonPress(DialogSubject subject,
                                             DialogGameWindowUIE::ButtonTag buttonTag) {
    using Tag = DialogGameWindowUIE::ButtonTag;
    // Continue loads with the saved row still in the store, Replay deletes it first, and any other
    // button leaves the player in the menu.
    if (subject != DialogSubject::ContinueGame) return;
    if (buttonTag == Tag::Replay) {
        // Removed before the game scene loads, so the new match does not resume it.
        if (savedGame && G::O && G::O->Metrics)
            G::O->Metrics->DeleteRowData<MetricsTypes::SavedGames>(*savedGame);
        savedGame.reset();
        LoadGame();
    } else if (buttonTag == Tag::Continue) {
        LoadGame();
    }
}

// Relies on OnSingleButtonPress having checked G::O and Variables. The type is stored before the
// scene is requested, so it is in place when the scene starts.
void SingleGamesMenuUIE::LoadGame() {
    G::O->Variables->CurrentGameType = currentGameTypeID;
    // The scene loader is preferred; without one the world loads the scene directly, and a missing
    // scene is only logged.
    if (G::O->SceneLoader) {
        G::O->SceneLoader->Load(kGameScene);
    } else if (world().HasScene(kGameScene)) {
        world().LoadScene(kGameScene);
    } else {
        platform::log::Line("No scene \"", kGameScene, "\" to start the game in");
    }
}

void CircleButtonsUIE::OnSettingButtonPress() {
    if (auto* window = CreateWindowUnderCanvas<SettingsWindowUIE>(world(), "SettingsWindowUIE"))
        window->Open();
}

void CircleButtonsUIE::OnInfoButtonPress() {
    if (auto* window = CreateWindowUnderCanvas<AboutWindowUIE>(world(), "AboutWindowUIE"))
        window->Open();
}
