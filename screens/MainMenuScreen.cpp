/*
 * Sets up the main menu when it starts, watches for Esc and save trouble on each frame, and raises
 * the windows that belong to the menu. Start-up counts the visit, picks the title picture, settles
 * the level and only then refreshes the profile, so that refresh comes after any new level and
 * keys are stored. Numbers are read and written through G::O->Metrics, and start-up ends at once
 * without it.
 */
#include "screens/MainMenuScreen.h"

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "app/Settings.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "profile/PlayerData.h"
#include "profile/Progression.h"
#include "ui/ConfirmWndUIE.h"
#include "ui/KorviObject.h"
#include "ui/LayoutManager.h"
#include "ui/WindowFactory.h"
#include "ui/WindowUIE.h"

namespace {

// Whether a window is up (or still fading out): Esc is then that window's.
bool AnyWindow(platform::World& world) {
    platform::SceneObject* canvas = world.Find(kWindowsParent);
    if (!canvas) return false;
    for (WindowUIE* window : canvas->GetComponentsInChildren<WindowUIE>(true)) {
        // A window already being destroyed no longer counts, so it does not hold Esc back from the
        // menu.
        if (!window->object().IsDestroying()) return true;
    }
    return false;
}

}  // namespace

void MainMenuScreen::OnUpdate() {
    if (saveNotice && G::O && G::O->Metrics)
        saveNotice_.Update(*saveNotice, *G::O->Metrics, world().time().unscaledTime);
    if (world().input().KeyPressedThisFrame(platform::keys::Escape) && !AnyWindow(world()))
        AskToQuit();
}

void MainMenuScreen::AskToQuit() {
    auto* confirm = CreateWindowUnderCanvas<ConfirmWndUIE>(world(), "ConfirmWndUIE");
    if (!confirm) return;
    // The answer may come after this menu is gone, so the handler holds an ObjectRef and tests it
    // before asking the world to quit.
    confirm->answerEvent.Add([ref = platform::ObjectRef<MainMenuScreen>(this)](bool yes) {
        if (ref && yes) ref->world().RequestQuit();
    });
    confirm->Open(Localized("confirm_quit", "Quit the game?"), Localized("quit", "Quit"),
                  Localized("cancel", "Cancel"));
}

void MainMenuScreen::OnStart() {
    if (!G::O || !G::O->Metrics) return;
    DataManager& metrics = *G::O->Metrics;
    metrics.AddToCount("main_menu_counter", 1);
    if (LayoutManager* layouts = layoutManager.Get()) screenLayout = layouts->GetCurrentLayout();
    KorviObject* layout = screenLayout.Get();
    const bool russian = G::O->L10n && G::O->L10n->lang() == Language::Russian;
    // Only the change away from Russian is made here; for Russian the layout's own title state
    // stays. Without a localization manager the English title is shown.
    if (layout && !russian) {
        platform::SceneObject* title = GetChild("GameName", &layout->object());
        if (platform::SceneObject* ru = GetChild("GameNameRu", title)) ru->SetActive(false);
        if (platform::SceneObject* en = GetChild("GameNameEn", title)) en->SetActive(true);
    }
    CheckLevel();
    // The profile as stored, with the version line, each time the menu comes back.
    if (G::O->PlayerData) G::O->PlayerData->updateValues();
}

// Dereferences G::O, Metrics, Dictionary and Settings directly, so all of them must be set before
// the call.
void MainMenuScreen::CheckLevel() {
    DataManager& metrics = *G::O->Metrics;
    const std::optional<std::int32_t> level = progression::LevelAfterCheck(
        G::O->Dictionary->GetTableData<DictTypes::levels>(), progression::Number(metrics, "wins"),
        progression::Number(metrics, "level"));
    if (!level) return;
    // Stored before the window opens, so a later check starts from the new level whether or not
    // the window could be created.
    metrics.SetVariable("level", *level);
    metrics.AddToCount("keys", G::O->Settings->keysForNewLevel);
    if (auto* window = CreateWindowUnderCanvas<WindowUIE>(world(), "NewLevelWndUIE"))
        window->Open();
}

void MainMenuScreen::OnRatingDetailsClicked() {
    if (WindowUIE* window = CreateWindowUnderCanvas<WindowUIE>(world(), "RatingsWndUIE"))
        window->Open();
}
