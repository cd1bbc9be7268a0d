#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "ui/KorviBehavior.h"

// Every change of scene goes through Load. Without a loading scene the new scene replaces the
// old one. With one, the loading scene goes on top, the old scene is removed, the new one loads
// in the background with progress reports, becomes active, and the loading scene is removed
// after a delay.
class SceneLoader : public KorviBehavior {
public:
    // (previous scene name, new scene name), once per completed load.
    using OnSceneChangedEvent = platform::Event<const std::string&, const std::string&>;
    // (scene name, progress from 0 to 1) of a background load.
    using ProgressAction = platform::Event<const std::string&, float>;

    struct Loading {
        std::shared_ptr<platform::AsyncOperation> op;
        float progress = 0.0f;
        bool isDone = false;
    };

    // --- configuration ---
    // Empty: no loading scene.
    std::string loadingSceneName;
    // Seconds between the activation of the new scene and the removal of the loading scene.
    float delayBeforHideLoadingScene = 0.0f;
    bool unloadLoadingScene = true;
    // Asked each frame once that delay is over: while it answers true the loading scene stays,
    // still preparing what the new scene's first frames would otherwise stall on.
    std::function<bool()> holdLoadingScene;

    // --- listeners ---
    OnSceneChangedEvent OnSceneChanged;
    ProgressAction ProgressListeners;

    // --- state ---
    Loading loading;
    std::string prevSceneName;
    std::string nextSceneName;

    // Starts a change to `sceneName`; ignored while a load through the loading scene is under
    // way, from the first Load call on. A scene that is not registered throws std::invalid_argument
    // before anything changes.
    void Load(const std::string& sceneName);

protected:
    void OnDestroy() override;

private:
    void OnSceneLoadedDirect(const std::string& scene);
    void OnLoadingSceneShowed(const std::string& scene);
    platform::Routine StartLoading();
    platform::Routine HideLoadingScene();
    void OnAsyncOperationCompleted();
    void OnSceneLoaded();
    void ReportProgress(float progress);
    void Unsubscribe();

    // From the Load call until the loading scene is removed: the loader is busy before the
    // background load (and with it loading.op) even exists.
    bool throughLoadingScene_ = false;
    platform::RoutineId loadingRoutine_ = 0;
    platform::ListenerId sceneLoadedListener_ = 0;
    platform::ListenerId completedListener_ = 0;
};
