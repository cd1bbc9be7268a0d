/*
 * Prints facts about the running game at start and gives the panel's buttons direct ways into
 * windows, scenes, events and variables. Each action stands alone and goes through the same
 * factory, world, events server or store as the game itself, so AddToVariable really changes the
 * player's stored data. Actions whose service is absent do nothing.
 */
#include "screens/DRAFT.h"

#include <unistd.h>

#include "app/G.h"
#include "app/Global.h"
#include "app/SceneLoader.h"
#include "data/DataManager.h"
#include "events/EventsServer.h"
#include "events/GameEvent.h"
#include "matchscreen/DialogGameWindowUIE.h"
#include "matchscreen/GameOverWndUIE.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "profile/TaskWindowUIE.h"
#include "ui/WindowFactory.h"
#include "ui/WindowUIE.h"

namespace {

// sysconf gives -1 for a value it cannot tell, which is reported as 0. The page count is widened
// to 64 bits before multiplying: 2097152 pages of 4096 bytes give 8192.
std::int64_t SystemMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
}

}  // namespace

void DRAFT::OnStart() {
    print("DRAFT START");
    std::string path;
    if (auto* device = world().GetService<platform::device::Device>())
        path = device->DataFolder().string();
    print("WORKING PATH: " + path);
    print("SCREEN: " + std::to_string(world().screenWidth) + " " +
          std::to_string(world().screenHeight));
    print("CURRENT SCENE: " + world().ActiveSceneName());
    print("SYSTEM MEMORY: " + std::to_string(SystemMemoryMB()));
}

// The three named windows need their own type because their Open takes an argument; any other
// template is opened as a plain WindowUIE and mode is ignored. Mode is cast to the enum without a
// range check, so the caller must pass a valid value.
void DRAFT::OpenWindow(const std::string& templateName, std::int32_t mode) {
    if (templateName == "DialogGameWindowUIE") {
        if (auto* w = CreateWindowUnderCanvas<DialogGameWindowUIE>(world(), templateName))
            w->Open(static_cast<DialogSubject>(mode));
    } else if (templateName == "GameOverWndUIE") {
        // A look at the window: a match of the classic type won by the player (mode 1) or the
        // computer.
        MatchOutcome outcome;
        // Any mode other than 0 makes side 1 the winner, and 0 makes it side 2.
        outcome.winner = mode != 0 ? 1 : 2;
        outcome.results.game_type = 1;
        if (auto* w = CreateWindowUnderCanvas<GameOverWndUIE>(world(), templateName))
            w->Open(outcome);
    } else if (templateName == "TaskWindowUIE") {
        if (auto* w = CreateWindowUnderCanvas<TaskWindowUIE>(world(), templateName))
            w->Open(static_cast<TaskWindowUIE::ViewMode>(mode));
    } else if (auto* w = CreateWindowUnderCanvas<WindowUIE>(world(), templateName)) {
        w->Open();
    }
}

void DRAFT::LoadScene(const std::string& sceneName) {
    // An unknown name is reported and the current scene stays.
    if (!world().HasScene(sceneName)) {
        print("No scene " + sceneName);
        return;
    }
    world().LoadScene(sceneName);
}

// Only the event is sent; no level or win count is changed here, so listeners see a level that the
// stored progress may not match.
void DRAFT::RaiseLevelEvent(std::int32_t level) {
    if (!G::O || !G::O->EventsServer) return;
    PlayerEvent event;
    event.name = PlayerEvent::EventName::NewLevel;
    event.level = level;
    G::O->EventsServer->Invoke(event);
}

void DRAFT::TestMessage(const std::string& message) {
    print("DRAFT TEST MESS: " + message);
}

void DRAFT::AddToVariable(const std::string& variableName) {
    if (!G::O || !G::O->Metrics) return;
    DataManager& metrics = *G::O->Metrics;
    // The step is read at each press, so with the default of 10 two presses add 20.
    metrics.AddToCount(variableName, increaseCurrencyStep);
}
