/*
 * Changes scenes in one of two ways, depending on whether loadingSceneName is set. The direct way
 * replaces the old scene and reports the change from a one-time listener. The other way runs in
 * stages: the loading scene is put on top, its listener unloads the old scene and starts a polling
 * routine, the completion listener activates the new scene, and a last routine removes the loading
 * scene. throughLoadingScene_ and loading.op make Load refuse further calls meanwhile, so
 * whichever step ends the chain has to clear both.
 */
#include "app/SceneLoader.h"

#include <charconv>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace {

// The shortest text that reads back as the same float: "0.3", "1".
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void SceneLoader::Load(const std::string& sceneName) {
    if (loading.op || throughLoadingScene_) return;
    platform::World& w = world();
    // The platform would refuse the name only later, at the end of the frame or inside the
    // background load, after the old scene was already gone.
    if (!w.HasScene(sceneName)) {
        throw std::invalid_argument("Scene '" + sceneName + "' is not registered");
    }
    if (!loadingSceneName.empty() && !w.HasScene(loadingSceneName)) {
        throw std::invalid_argument("Scene '" + loadingSceneName + "' is not registered");
    }
    // A finished load's routine may still be waiting for its last frame.
    if (loadingRoutine_) StopRoutine(loadingRoutine_);
    loadingRoutine_ = 0;
    prevSceneName = w.ActiveSceneName();
    nextSceneName = sceneName;
    // An isDone left over from the previous load would end the new polling loop before its first
    // pass.
    loading = Loading{};
    // A direct load sets neither busy mark, so a second one can arrive before the first was
    // reported. Dropping the old listener leaves a single one, waiting for the later name.
    Unsubscribe();
    if (loadingSceneName.empty()) {
        sceneLoadedListener_ = w.sceneLoaded.Add(
            [this](const std::string& scene, platform::LoadMode) { OnSceneLoadedDirect(scene); });
        w.LoadScene(sceneName, platform::LoadMode::Replace);
    } else {
        throughLoadingScene_ = true;
        // Added before the scene is requested, so the event cannot be missed.
        sceneLoadedListener_ = w.sceneLoaded.Add(
            [this](const std::string& scene, platform::LoadMode) { OnLoadingSceneShowed(scene); });
        w.LoadScene(loadingSceneName, platform::LoadMode::OnTop);
    }
}

void SceneLoader::OnSceneLoadedDirect(const std::string& scene) {
    // The event is raised for other scenes too; the listener stays until its own one arrives.
    if (scene != nextSceneName) return;
    Unsubscribe();
    OnSceneChanged.Raise(prevSceneName, nextSceneName);
}

void SceneLoader::OnLoadingSceneShowed(const std::string& scene) {
    if (scene != loadingSceneName) return;
    Unsubscribe();
    platform::World& w = world();
    // The loading scene is already up at this point, so the old scene can go before the new one
    // exists.
    if (!prevSceneName.empty()) w.UnloadSceneAsync(prevSceneName);
    w.ReleaseUnusedResources();
    loadingRoutine_ = StartRoutine(StartLoading());
}

platform::Routine SceneLoader::StartLoading() {
    platform::log::Write("Loading started");
    std::string deviceId;
    if (auto* device = world().GetService<platform::device::Device>())
        deviceId = device->DeviceId();
    platform::log::Write("DEVICE ID: " + deviceId);
    co_await platform::NextFrame{};

    const auto op = world().LoadSceneAsync(nextSceneName, platform::LoadMode::OnTop);
    loading.op = op;
    op->allowActivation = false;
    completedListener_ =
        op->completed.Add([this](platform::AsyncOperation&) { OnAsyncOperationCompleted(); });
    // Only changed values are reported: readings of 0.3, 0.3 and 0.9 give two reports, and the 0.9
    // also lets the held-back scene activate. The loop also ends when loading.op no longer holds
    // this operation.
    while (!loading.isDone && loading.op == op) {
        const float progress = op->progress();
        if (progress != loading.progress) {
            ReportProgress(progress);
            if (progress >= 0.9f) op->allowActivation = true;
        }
        co_await platform::NextFrame{};
    }
}

void SceneLoader::ReportProgress(float progress) {
    platform::log::Write("Loading progress: " + FloatText(progress));
    loading.progress = progress;
    ProgressListeners.Raise(nextSceneName, progress);
}

void SceneLoader::OnAsyncOperationCompleted() {
    // Done before OnSceneLoaded, which may reset loading.op and with it the way to the listener.
    if (loading.op && completedListener_) loading.op->completed.Remove(completedListener_);
    completedListener_ = 0;
    loading.progress = 1.0f;
    loading.isDone = true;
    OnSceneLoaded();
}

void SceneLoader::OnSceneLoaded() {
    platform::log::Write("Loading progress: " + FloatText(loading.progress));
    world().SetActiveScene(nextSceneName);
    ProgressListeners.Raise(nextSceneName, 1.0f);
    if (unloadLoadingScene) {
        StartRoutine(HideLoadingScene());
    } else {
        // The loading scene stays, but the loader must not refuse every later Load.
        loading.op.reset();
        throughLoadingScene_ = false;
    }
    OnSceneChanged.Raise(prevSceneName, nextSceneName);
    platform::log::Write("Loading completed");
}

platform::Routine SceneLoader::HideLoadingScene() {
    co_await platform::Wait{delayBeforHideLoadingScene};
    while (holdLoadingScene && holdLoadingScene())
        co_await platform::NextFrame{};
    world().UnloadSceneAsync(loadingSceneName);
    world().ReleaseUnusedResources();
    loading.op.reset();
    throughLoadingScene_ = false;
}

// An id of 0 means no listener, so calling this repeatedly does no harm. The completion listener
// can only be removed while loading.op is still set.
void SceneLoader::Unsubscribe() {
    if (sceneLoadedListener_) world().sceneLoaded.Remove(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
    if (loading.op && completedListener_) loading.op->completed.Remove(completedListener_);
    completedListener_ = 0;
}

void SceneLoader::OnDestroy() {
    // The listeners capture this object and must not outlive it.
    Unsubscribe();
}
