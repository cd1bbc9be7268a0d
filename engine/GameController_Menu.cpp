// The match's two windows: the exit dialog behind the menu control, and the result window at
// the end, with the scene changes they lead to.

#include "engine/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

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

void GameController::showMenu() {
    if (gameOverShowed_ || exitDialog_) return;
    Pause();
    auto* dialog = CreateWindow<DialogGameWindowUIE>(world(), "DialogGameWindowUIE");
    if (!dialog) {
        Resume();
        return;
    }
    exitDialog_ = dialog;
    dialog->Open(DialogSubject::ExitGame);
    dialog->dialogEvent.Add([ref = platform::ObjectRef<GameController>(this)](
                                DialogSubject subject, DialogGameWindowUIE::ButtonTag tag) {
        if (ref) ref->listnerContinue(subject, tag);
    });
    // Closed by its close button or Esc, the dialog has not answered: without this the match
    // would stay held and refuse every throw.
    dialog->AddCloseListener([ref = platform::ObjectRef<GameController>(this)](WindowUIE* wnd) {
        auto* closed = static_cast<DialogGameWindowUIE*>(wnd);
        if (ref && !closed->answered()) ref->Resume();
    });
}

void GameController::ToggleMenu() {
    DialogGameWindowUIE* dialog = exitDialog_.Get();
    if (!dialog) {
        showMenu();
    } else if (!dialog->answered() && !dialog->IsDestroying()) {
        dialog->Close();
    }
}

void GameController::listnerContinue(DialogSubject subject, DialogGameWindowUIE::ButtonTag tag) {
    if (subject != DialogSubject::ExitGame) return;
    if (tag == DialogGameWindowUIE::ButtonTag::Replay) {
        DeleteSavedGamesOfType();
        Resume();
        LeaveTo(kGameScene);
    } else if (tag == DialogGameWindowUIE::ButtonTag::Exit) {
        // The saved row stays: the match comes back at the end of its last complete round.
        Resume();
        LeaveTo(kMainMenu);
    } else if (tag == DialogGameWindowUIE::ButtonTag::Continue) {
        Resume();
    }
}

void GameController::OpenResultWindow(bool isUserWinner, bool winReported) {
    // The exit dialog may still be fading out; the result window goes over it.
    auto* window = CreateWindow<GameOverWndUIE>(world(), "GameOverWndUIE");
    if (!window) return;
    resultWindow_ = window;
    window->awaitWinReport = winReported;
    window->pressButtonEvent.Add(
        [ref = platform::ObjectRef<GameController>(this)](GameOverWndUIE::ButtonTag tag) {
            if (ref) ref->listnerGameOver(tag);
        });
    window->Open(isUserWinner);
}

void GameController::listnerGameOver(GameOverWndUIE::ButtonTag tag) {
    if (tag == GameOverWndUIE::ButtonTag::Exit) {
        LeaveTo(kMainMenu);
    } else if (tag == GameOverWndUIE::ButtonTag::NewGame) {
        DeleteSavedGamesOfType();
        LeaveTo(kGameScene);
    }
}

void GameController::LeaveTo(const std::string& sceneName) {
    if (sceneLoad) {
        sceneLoad(sceneName);
    } else if (world().HasScene(sceneName)) {
        world().LoadScene(sceneName);
    } else {
        platform::log::Line("No scene \"", sceneName, "\" to go to");
    }
}
