#include "matchscreen/MatchWindows.h"

#include "engine/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "profile/MatchResults.h"

namespace {

constexpr const char* kCanvas = "Canvas";
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kGameScene = "SinglePlayer";

// The window script of a template made under the scene's canvas, or null (and a log line) when
// the scene has no canvas or the template is not registered.
template <typename W>
W* CreateWindow(platform::World& world, const char* templateName) {
    platform::SceneObject* canvas = world.Find(kCanvas);
    if (!canvas || !world.HasTemplate(templateName)) {
        platform::log::Line("No window \"", templateName, "\" in this scene");
        return nullptr;
    }
    platform::SceneObject* o = world.Instantiate(templateName, canvas);
    W* window = o ? o->GetComponent<W>() : nullptr;
    if (!window && o) world.Destroy(o);
    return window;
}

}  // namespace

MatchWindows* MatchWindows::Of(const GameController* gc) {
    return gc ? gc->object().GetComponent<MatchWindows>() : nullptr;
}

void MatchWindows::showMenu() {
    GameController* gc = gameController.Get();
    if (!gc || gc->gameOverShowed() || exitDialog_) return;
    gc->Pause();
    auto* dialog = CreateWindow<DialogGameWindowUIE>(world(), "DialogGameWindowUIE");
    if (!dialog) {
        gc->Resume();
        return;
    }
    exitDialog_ = dialog;
    dialog->Open(DialogSubject::ExitGame);
    dialog->dialogEvent.Add([ref = platform::ObjectRef<MatchWindows>(this)](
                                DialogSubject subject, DialogGameWindowUIE::ButtonTag tag) {
        if (ref) ref->listnerContinue(subject, tag);
    });
    // Closed by its close button or Esc, the dialog has not answered: without this the match
    // would stay held and refuse every throw.
    dialog->AddCloseListener([ref = gameController](WindowUIE* wnd) {
        auto* closed = static_cast<DialogGameWindowUIE*>(wnd);
        if (ref && !closed->answered()) ref->Resume();
    });
}

void MatchWindows::ToggleMenu() {
    DialogGameWindowUIE* dialog = exitDialog_.Get();
    if (!dialog) {
        showMenu();
    } else if (!dialog->answered() && !dialog->IsDestroying()) {
        dialog->Close();
    }
}

void MatchWindows::listnerContinue(DialogSubject subject, DialogGameWindowUIE::ButtonTag tag) {
    GameController* gc = gameController.Get();
    if (subject != DialogSubject::ExitGame || !gc) return;
    if (tag == DialogGameWindowUIE::ButtonTag::Replay) {
        gc->Resume();
        Replay();
    } else if (tag == DialogGameWindowUIE::ButtonTag::Exit) {
        // The saved row stays: the match comes back at the end of its last complete round.
        gc->Resume();
        gc->LeaveTo(kMainMenu);
    } else if (tag == DialogGameWindowUIE::ButtonTag::Continue) {
        gc->Resume();
    }
}

void MatchWindows::OpenResultWindow(const MatchOutcome& outcome) {
    // The exit dialog may still be fading out; the result window goes over it.
    auto* window = CreateWindow<GameOverWndUIE>(world(), "GameOverWndUIE");
    if (!window) return;
    resultWindow_ = window;
    MatchResults* rec = results.Get();
    window->awaitWinReport = rec && rec->winReportPending();
    if (window->awaitWinReport) {
        rec->winReportAnswered.Add([ref = resultWindow_] {
            if (GameOverWndUIE* w = ref.Get()) w->RequestBestResults();
        });
    }
    window->pressButtonEvent.Add(
        [ref = platform::ObjectRef<MatchWindows>(this)](GameOverWndUIE::ButtonTag tag) {
            if (ref) ref->listnerGameOver(tag);
        });
    window->Open(outcome);
}

void MatchWindows::listnerGameOver(GameOverWndUIE::ButtonTag tag) {
    GameController* gc = gameController.Get();
    if (!gc) return;
    if (tag == GameOverWndUIE::ButtonTag::Exit) {
        gc->LeaveTo(kMainMenu);
    } else if (tag == GameOverWndUIE::ButtonTag::NewGame) {
        Replay();
    }
}

void MatchWindows::Replay() {
    GameController* gc = gameController.Get();
    if (!gc) return;
    gc->DeleteSavedGamesOfType();
    gc->LeaveTo(kGameScene);
}
