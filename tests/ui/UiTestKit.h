#pragma once

#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/KorviObject.h"
#include "ui/Transition.h"
#include "ui/UISound.h"

namespace ui_testing {

using platform::SceneObject;
using platform::ui::testing::UiWorld;

// A plain component to run routines on.
class Host : public platform::Component {};

// Records the sounds the controls ask for.
class SoundLog : public UISoundPlayer {
public:
    void PlayUISound(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

// A canvas world with a host for routines and a sound log, and no stale transition listeners
// from another test.
struct Kit {
    Kit() {
        Transition::ClearListeners();
        host = ui.world.CreateObject("Host")->AddComponent<Host>();
        auto log = std::make_shared<SoundLog>();
        sounds = log.get();
        ui.world.SetService<UISoundPlayer>(log);
    }
    ~Kit() { Transition::ClearListeners(); }
    // Steps frames of 1/60 s until `seconds` of game time have passed.
    void Run(double seconds) {
        const double end = ui.world.time().time + seconds - 1e-9;
        while (ui.world.time().time < end)
            ui.Frame();
    }
    SceneObject* Object(const char* name, SceneObject* parent = nullptr) {
        return ui.world.CreateObject(name, parent ? parent : ui.canvasObject);
    }

    UiWorld ui;
    Host* host;
    SoundLog* sounds;
};

}  // namespace ui_testing
