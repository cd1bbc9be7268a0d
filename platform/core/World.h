#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace platform {

enum class LoadMode { Replace, OnTop };

// A background scene load or unload. Progress of a load rises from 0 to 0.9 and holds there until
// allowActivation is set; then the scene is built and activated, progress becomes 1, isDone is
// set and `completed` is raised.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowActivation = true;
    const std::string& sceneName() const { return scene_; }
    Event<AsyncOperation&> completed;

private:
    friend class World;
    std::string scene_;
    LoadMode mode_ = LoadMode::OnTop;
    bool unload_ = false;
    float progress_ = 0.0f;
    bool done_ = false;
};

using SceneBuilder = std::function<void(World&)>;
// Builds an object tree under `parent` and returns its root.
using TemplateBuilder = std::function<SceneObject*(World&, SceneObject* parent)>;

// The whole running game: scenes and their objects, the clock, timed calls and routines, input,
// and the services the backends add. Everything runs on one thread.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }

    // --- objects ---
    // A new object as the last child of `parent`, or as a root of the scene being built (else
    // the active scene) when parent is null.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame: OnDisable, OnDestroy, routines and timed calls stopped,
    // and every ObjectRef to it and its descendants turns empty.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Keeps a root object (and its tree) across scene changes.
    void KeepAcrossScenes(SceneObject* object);
    // Runs `build` as one construction: components added meanwhile get OnCreate only once all of
    // it is done, so builders can configure fields first.
    void Construct(const std::function<void()>& build);

    // --- scenes ---
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return sceneBuilders_.count(name) > 0; }
    // Takes effect at the end of the frame. Unknown names throw std::invalid_argument.
    void LoadScene(const std::string& name, LoadMode mode = LoadMode::Replace);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadMode mode = LoadMode::OnTop);
    // Unloads the first loaded scene with that name; null when none is loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    Scene* ActiveScene() const { return active_; }
    std::string ActiveSceneName() const { return active_ ? active_->name() : std::string(); }
    bool SetActiveScene(const std::string& name);
    Scene* FindScene(const std::string& name) const;
    // Loaded scenes in load order; the persistent one first.
    std::vector<Scene*> Scenes() const;
    Scene& PersistentScene() { return *scenes_.front(); }
    // Raised once a scene has been built: (scene name, mode).
    Event<const std::string&, LoadMode> sceneLoaded;
    Event<const std::string&> sceneUnloaded;
    // Release of resources that no scene uses; renderers and audio listen.
    Event<> unusedResourcesReleased;
    void ReleaseUnusedResources() { unusedResourcesReleased.Raise(); }

    // --- templates ---
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
    // Builds the template as the last child of `parent` (a root of the active scene when null).
    // Unknown names throw std::invalid_argument.
    SceneObject* Instantiate(const std::string& name, SceneObject* parent = nullptr);

    // --- look-ups, in scene order ---
    SceneObject* Find(const std::string& name) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachObject(
            [&](SceneObject& o) {
                for (auto& c : o.Components()) {
                    if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
                }
            },
            includeInactive);
        return found;
    }
    template <typename T>
    T* FindComponent(bool includeInactive = false) const {
        auto all = FindComponents<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // Pre-order over every object of every loaded scene.
    void ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const;

    // Changes whenever objects or components are added or destroyed, move in the tree or switch
    // active, so that a service can keep what it found in the tree until then.
    std::uint64_t treeVersion() const { return treeVersion_; }

    // A promise, while it lives, that no transform is written: each world matrix is checked
    // against its inputs once in that time, not at every call. For a pass that reads many
    // objects with ancestors in common (the physics taking every collider's pose).
    class TransformsHeld {
    public:
        explicit TransformsHeld(World& world) : world_(world), outer_(world.heldEpoch_) {
            if (!outer_) world_.heldEpoch_ = ++world_.heldCount_;
        }
        ~TransformsHeld() { world_.heldEpoch_ = outer_; }
        TransformsHeld(const TransformsHeld&) = delete;
        TransformsHeld& operator=(const TransformsHeld&) = delete;

    private:
        World& world_;
        std::uint64_t outer_;
    };

    // --- the frame ---
    // One frame of `dt` unscaled seconds: input, first-frame steps, per-frame steps, timed calls,
    // routines, then the end of the frame (destruction, scene changes).
    void Step(double dt);
    // Hooks for backends: physics before the scripts' steps, layout and drawing after them.
    Event<> beforeUpdate;
    Event<> afterUpdate;
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Frame-rate wishes of the game, honoured by the windowed loop.
    int targetFrameRate = -1;
    bool vsync = true;
    // Size of the drawing surface in pixels; the window backend keeps it current.
    int screenWidth = 1280;
    int screenHeight = 720;

    // --- services of the backends (renderer, physics, audio ...), one per type ---
    template <typename T>
    T* GetService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <typename T>
    T& SetService(std::shared_ptr<T> service) {
        T& ref = *service;
        services_[std::type_index(typeid(T))] = std::move(service);
        return ref;
    }

    // Errors thrown by a hook, a routine or a timed call are logged, counted and end only that
    // piece of work, as a script error would in any engine.
    std::size_t scriptErrorCount() const { return scriptErrors_; }
    // A component whose update fails this many frames in a row is updated no more.
    static constexpr std::uint32_t kFailedUpdatesToStop = 3;
    Event<const std::string&> scriptError;

private:
    friend class SceneObject;
    friend class Component;

    void Attached(Component& c);
    void CreateComponent(Component& c);
    void UpdateActiveState(SceneObject& o, bool parentActive);
    void EnableChanged(Component& c);
    template <typename Fn>
    void Guard(Component& c, const char* hook, Fn&& fn);
    void ReportError(const std::string& where, const std::string& what);

    void CollectActiveComponents(SceneObject& o);
    // Every change to which objects and components exist, their order or their active flags
    // (not the components' enabled flags, which each frame checks anew).
    void TreeChanged() { ++treeVersion_; }
    void EndOfFrame();
    void FlushDestroyed();
    void DestroyNow(SceneObject& o);
    // OnDisable and OnDestroy of one component, with its routines and timed calls stopped.
    void EndComponent(Component& c);
    void CallDestroyHooks(SceneObject& o);
    void RunSceneOperations();
    Scene& BuildScene(const std::string& name);
    // Replace unloads every scene but the persistent one first; the new scene becomes the active
    // one when it replaced the others or when there was none.
    void BuildAndActivate(const std::string& name, LoadMode mode);
    void UnloadNow(Scene& scene);
    Scene* TargetSceneForRoots() const;

    Time time_;
    Scheduler scheduler_;
    Input input_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::map<std::string, SceneBuilder> sceneBuilders_;
    std::map<std::string, TemplateBuilder> templates_;
    struct PendingLoad {
        std::string name;
        LoadMode mode;
    };
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;

    int constructing_ = 0;
    std::vector<ObjectRef<Component>> pendingCreate_;
    std::vector<ObjectRef<SceneObject>> destroyObjects_;
    std::vector<ObjectRef<Component>> destroyComponents_;
    // The components of active objects in scene order, collected again only after the tree
    // changed: a frame of the game scene would otherwise walk a thousand objects to find them.
    std::vector<Component*> frameComponents_;
    std::uint64_t treeVersion_ = 1;
    std::uint64_t worldMatrixStamps_ = 0;
    // The TransformsHeld in force (0: none), numbered so that each gets its own.
    std::uint64_t heldEpoch_ = 0;
    std::uint64_t heldCount_ = 0;
    std::uint64_t frameComponentsVersion_ = 0;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::size_t scriptErrors_ = 0;
    bool quitRequested_ = false;
};

}  // namespace platform
