/*
 * Runs the game world: owns the scenes and their object trees, delivers component hooks and
 * advances one frame per Step. Creation, activation and destruction all go through Guard, so a
 * hook that throws a standard exception is logged and counted instead of ending the frame. Destroy
 * and the load and unload calls only queue work; EndOfFrame carries it out after updates, timed
 * calls and routines have run. Changes to the tree's shape or active flags must call TreeChanged,
 * because Step reuses its list of raw component pointers until the version moves.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace platform {
namespace {

constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
// A background load reports these progress values on successive frames before it holds at 0.9.
constexpr float kLoadProgressSteps[] = {0.3f, 0.6f, 0.9f};

}  // namespace

// The persistent scene must be the first entry and stay there: PersistentScene() reads the front,
// and unloading loops stop once one scene is left.
World::World() : scheduler_(time_) {
    scenes_.push_back(std::make_unique<Scene>(kPersistentSceneName, true));
    scheduler_.onError = [this](const char* what) { ReportError("a routine or timed call", what); };
}

World::~World() {
    // Scenes go first, while every service their components may use still exists.
    while (scenes_.size() > 1)
        UnloadNow(*scenes_.back());
    // UnloadNow empties the persistent scene but does not remove it from the list, hence the clear
    // that follows.
    UnloadNow(*scenes_.front());
    scenes_.clear();
}

// ---------------------------------------------------------------------------------------------
// Objects and components

Scene* World::TargetSceneForRoots() const {
    // While a scene is being built the previous one may still be active, so the one under
    // construction takes precedence for new roots.
    if (building_) return building_;
    if (active_) return active_;
    return scenes_.front().get();
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    TreeChanged();
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        // Copied from the parent so that a component added below an inactive object is not created
        // until UpdateActiveState switches that object on.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        Scene* scene = TargetSceneForRoots();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(object));
    }
    return raw;
}

// Calls nest, and only the outermost one creates the waiting components. A scene builder that
// calls Instantiate takes the count 1, 2, 1, so the template's components wait until the scene's
// builder has finished too.
void World::Construct(const std::function<void()>& build) {
    ++constructing_;
    try {
        build();
    } catch (...) {
        --constructing_;
        throw;
    }
    if (--constructing_ > 0) return;
    // The list is taken over first because an OnCreate hook may run a Construct of its own, which
    // fills and drains pendingCreate_ during this loop.
    auto pending = std::move(pendingCreate_);
    pendingCreate_.clear();
    for (auto& ref : pending) {
        Component* c = ref.Get();
        // A component may have been queued twice, created by an earlier hook or freed since. One
        // whose object is inactive is dropped here; UpdateActiveState creates it on activation.
        if (c && !c->created_ && c->object_->activeInHierarchy()) CreateComponent(*c);
    }
}

void World::Attached(Component& c) {
    TreeChanged();
    if (constructing_ > 0) {
        pendingCreate_.emplace_back(&c);
        return;
    }
    if (c.object_->activeInHierarchy()) CreateComponent(c);
}

// Catches only exceptions derived from std::exception. Since the error ends here, callers that
// need to know of a failure compare scriptErrors_ before and after, as Step does.
template <typename Fn>
void World::Guard(Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        ReportError(UnqualifiedTypeName(typeid(c)) + "." + hook + " of '" + c.name() + "'",
                    e.what());
    }
}

void World::ReportError(const std::string& where, const std::string& what) {
    ++scriptErrors_;
    const std::string line = "Exception in " + where + ": " + what;
    log::Write(line);
    scriptError.Raise(line);
}

// created_ is set before the hook, so an OnCreate that switches its own object off and on does not
// create the component again. A throwing OnCreate does not prevent OnEnable.
void World::CreateComponent(Component& c) {
    c.created_ = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
    // OnCreate may have changed the enabled or active state, and EnableChanged may already have
    // delivered OnEnable; checking live_ avoids a second call.
    if (c.enabled_ && c.object_->activeInHierarchy() && !c.live_) {
        c.live_ = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// live_ records which of OnEnable and OnDisable was last due. A hook runs only when the wanted
// state differs from it, and live_ changes first so that a hook which toggles the state again
// compares with the new value.
void World::EnableChanged(Component& c) {
    if (!c.created_) return;
    const bool live = c.enabled_ && c.object_->activeInHierarchy();
    if (live == c.live_) return;
    c.live_ = live;
    if (live) {
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else {
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

// Stops where the effective state does not change: with activeSelf_ false, switching the parent on
// leaves this object and its whole subtree untouched. The new flag is stored before any hook runs
// because EnableChanged reads it.
void World::UpdateActiveState(SceneObject& o, bool parentActive) {
    const bool active = parentActive && o.activeSelf_;
    if (active == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = active;
    TreeChanged();
    // Components of an object that became inactive stop their routines, as its children do.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        // Indexing, with the size read anew each turn, allows for hooks that add components or
        // children and so reallocate these vectors.
        Component& c = *o.components_[i];
        if (active) {
            if (!c.created_) {
                if (constructing_ > 0) {
                    pendingCreate_.emplace_back(&c);
                } else {
                    CreateComponent(c);
                }
            } else {
                EnableChanged(c);
            }
        } else {
            scheduler_.StopRoutines(&c);
            EnableChanged(c);
        }
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        UpdateActiveState(*o.children_[i], active);
    }
}

// Marks the whole subtree at once, so Step skips its components for the rest of the frame, but
// queues only the top object. Destroying a child after its parent therefore does nothing more; it
// goes with the parent.
void World::Destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        o.destroying_ = true;
        for (auto& c : o.components_)
            c->destroying_ = true;
        for (auto& child : o.children_)
            mark(*child);
    };
    mark(*object);
    destroyObjects_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    destroyComponents_.emplace_back(component);
}

void World::KeepAcrossScenes(SceneObject* object) {
    if (!object) return;
    if (object->parent_) {
        log::Line("KeepAcrossScenes: '", object->name(),
                  "' is not a root object; only root objects can be kept, keep its root instead");
        return;
    }
    Scene* from = object->scene_;
    Scene& to = PersistentScene();
    if (from == &to) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                           [object](auto& p) { return p.get() == object; });
    // Ownership is moved out before the erase; erasing the entry while it still held the object
    // would free it.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from->roots_.erase(it);
    TreeChanged();
    object->scene_ = &to;
    to.roots_.push_back(std::move(self));
}

// A component that was never created gets neither hook, and OnDisable comes before OnDestroy only
// if it was live.
void World::EndComponent(Component& c) {
    scheduler_.StopOwner(&c);
    if (!c.created_) return;
    if (c.live_) {
        c.live_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    // A hook may have started new work on its way out; it dies with the component.
    scheduler_.StopOwner(&c);
}

void World::CallDestroyHooks(SceneObject& o) {
    for (auto& c : o.components_)
        EndComponent(*c);
    for (std::size_t i = 0; i < o.children_.size(); ++i)
        CallDestroyHooks(*o.children_[i]);
}

// Hooks for the whole subtree run while it is still in place, parents before children. The
// position is looked up only afterwards, since a hook may have changed the sibling list.
void World::DestroyNow(SceneObject& o) {
    CallDestroyHooks(o);
    auto& siblings = o.Siblings();
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &o; });
    if (it != siblings.end()) {
        // Held locally so that the object is freed at the end of this block, when the list no
        // longer contains its entry.
        std::unique_ptr<SceneObject> doomed = std::move(*it);
        siblings.erase(it);
        TreeChanged();
    }
}

void World::FlushDestroyed() {
    // Destroy hooks may destroy more; keep going until nothing is queued.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Each batch is moved out so hooks can queue more without disturbing the loop; the
        // additions are handled on the next pass.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            EndComponent(*c);
            auto& list = c->object_->components_;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
            TreeChanged();
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects) {
            if (SceneObject* o = ref.Get()) DestroyNow(*o);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes and templates

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    sceneBuilders_[name] = std::move(builder);
}

void World::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    templates_[name] = std::move(builder);
}

void World::LoadScene(const std::string& name, LoadMode mode) {
    if (!HasScene(name)) throw std::invalid_argument("Scene '" + name + "' is not registered");
    pendingLoads_.push_back({name, mode});
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadMode mode) {
    if (!HasScene(name)) throw std::invalid_argument("Scene '" + name + "' is not registered");
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    op->mode_ = mode;
    asyncOps_.push_back(op);
    return op;
}

// The mark makes FindScene skip this scene from now on, so with two scenes of one name a second
// call picks the other. The scene itself stays loaded until RunSceneOperations.
std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
    Scene* scene = FindScene(name);
    if (!scene || scene->persistent() || scene->unloading_) return nullptr;
    scene->unloading_ = true;
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    op->unload_ = true;
    asyncOps_.push_back(op);
    return op;
}

bool World::SetActiveScene(const std::string& name) {
    Scene* scene = FindScene(name);
    if (!scene || scene->persistent()) return false;
    active_ = scene;
    return true;
}

Scene* World::FindScene(const std::string& name) const {
    for (auto& s : scenes_) {
        if (s->name() == name && !s->unloading_) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> all;
    for (auto& s : scenes_)
        all.push_back(s.get());
    return all;
}

// building_ stays set while Construct delivers OnCreate and OnEnable, so roots made by those hooks
// also land in the new scene. The outer value is restored even when the builder throws.
Scene& World::BuildScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name, false));
    TreeChanged();
    Scene& scene = *scenes_.back();
    Scene* outer = building_;
    building_ = &scene;
    try {
        Construct([&] { sceneBuilders_.at(name)(*this); });
    } catch (...) {
        building_ = outer;
        throw;
    }
    building_ = outer;
    return scene;
}

void World::UnloadNow(Scene& scene) {
    // Roots are destroyed last to first, so later objects never outlive what they were built on.
    while (!scene.roots_.empty())
        DestroyNow(*scene.roots_.back());
    if (active_ == &scene) active_ = nullptr;
    // Copied because the erase below frees the scene, and the event still needs its name.
    const std::string name = scene.name();
    const bool persistent = scene.persistent();
    if (!persistent) {
        std::erase_if(scenes_, [&](auto& p) { return p.get() == &scene; });
        TreeChanged();
        // The last match wins, so the most recently loaded remaining scene becomes active: with A,
        // B and active C, unloading C selects B. The persistent scene is never chosen.
        if (!active_) {
            for (auto& s : scenes_) {
                if (!s->persistent()) active_ = s.get();
            }
        }
        sceneUnloaded.Raise(name);
    }
}

SceneObject* World::Instantiate(const std::string& name, SceneObject* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        throw std::invalid_argument("Template '" + name + "' is not registered");
    }
    SceneObject* root = nullptr;
    Construct([&] {
        root = it->second(*this, parent);
        // Moved only if the builder really placed the root under the requested parent. This
        // happens inside Construct, so the hooks it defers see the final order.
        if (root && root->parent_ == parent) root->SetAsLastSibling();
    });
    return root;
}

void World::BuildAndActivate(const std::string& name, LoadMode mode) {
    if (mode == LoadMode::Replace) {
        while (scenes_.size() > 1)
            UnloadNow(*scenes_.back());
    }
    Scene& scene = BuildScene(name);
    // Set only after the build, so hooks run during it do not yet see the new scene as active. A
    // scene loaded on top leaves an existing active scene in place.
    if (mode == LoadMode::Replace || !active_) active_ = &scene;
}

void World::RunSceneOperations() {
    // Loads requested by hooks or sceneLoaded listeners during this loop go into the emptied list
    // and wait for the next frame.
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& load : loads) {
        BuildAndActivate(load.name, load.mode);
        sceneLoaded.Raise(load.name, load.mode);
    }

    // A copy, because finished operations are erased from asyncOps_ below and listeners may start
    // new ones, which get their first turn next frame.
    auto ops = asyncOps_;
    for (auto& op : ops) {
        if (op->unload_) {
            auto doomed = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& scene) {
                return scene->name() == op->scene_ && scene->unloading_;
            });
            // A Replace load may have removed the scene already; the operation still completes, so
            // its listeners are told.
            if (doomed != scenes_.end()) UnloadNow(**doomed);
            op->progress_ = 1.0f;
            op->done_ = true;
        } else if (op->progress_ < 0.9f) {
            // Takes one step per frame: 0 becomes 0.3, then 0.6, then 0.9. Activation is
            // considered on the fourth frame at the earliest.
            for (float step : kLoadProgressSteps) {
                if (step > op->progress_) {
                    op->progress_ = step;
                    break;
                }
            }
            continue;
        } else if (op->allowActivation) {
            BuildAndActivate(op->scene_, op->mode_);
            op->progress_ = 1.0f;
            op->done_ = true;
            sceneLoaded.Raise(op->scene_, op->mode_);
        } else {
            continue;
        }
        // Removed and marked done before the event, so listeners see a finished operation; the
        // copy in ops keeps it alive meanwhile.
        std::erase(asyncOps_, op);
        op->completed.Raise(*op);
    }
}

// ---------------------------------------------------------------------------------------------
// Look-ups

void World::ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        fn(o);
        for (std::size_t i = 0; i < o.children_.size(); ++i)
            walk(*o.children_[i]);
    };
    for (auto& scene : scenes_) {
        for (std::size_t i = 0; i < scene->roots_.size(); ++i)
            walk(*scene->roots_[i]);
    }
}

// The walk has no early exit, so it visits all active objects even after a hit; the check on found
// keeps the first match.
SceneObject* World::Find(const std::string& name) const {
    SceneObject* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            if (!found && o.name() == name) found = &o;
        },
        false);
    return found;
}

SceneObject* World::FindWithTag(const std::string& tag) const {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> found;
    ForEachObject(
        [&](SceneObject& o) {
            if (o.tag() == tag) found.push_back(&o);
        },
        false);
    return found;
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Step(double dt) {
    // Counted first, so the first frame is number 1. With dt 0.016 and timeScale 0.5, time
    // advances by 0.008 and unscaledTime by 0.016. The totals add the double dt, not the rounded
    // float delta.
    time_.frameCount += 1;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    time_.deltaTime = static_cast<float>(dt * time_.timeScale);
    time_.unscaledTime += dt;
    time_.time += dt * time_.timeScale;

    input_.BeginFrame();
    beforeUpdate.Raise();

    // Components added during this frame's steps start on the next frame.
    if (frameComponentsVersion_ != treeVersion_) {
        // The versions start at 0 and 1, so the first frame always collects. Any code that frees a
        // component must raise treeVersion_, or this list would keep a dangling pointer.
        frameComponents_.clear();
        for (auto& scene : scenes_) {
            for (auto& root : scene->roots_)
                CollectActiveComponents(*root);
        }
        frameComponentsVersion_ = treeVersion_;
    }
    // Nothing in the list is freed before the end of the frame, but a step may deactivate or
    // disable a later component: check again before each call.
    auto live = [](const Component* c) {
        return c->enabled_ && c->object_->activeInHierarchy_ && !c->destroying_;
    };
    // A pass of its own, so all OnStart calls due this frame come before the first OnUpdate. A
    // component that is disabled now keeps started_ false and is tried again on later frames.
    for (Component* c : frameComponents_) {
        if (!c->started_ && c->created_ && live(c)) {
            c->started_ = true;
            Guard(*c, "OnStart", [&] { c->OnStart(); });
        }
    }
    for (Component* c : frameComponents_) {
        if (c->started_ && c->ownUpdate_ && live(c)) {
            // Guard swallows the exception, so the error count shows whether the update failed;
            // errors of other hooks it triggered count as well. Two failures and a success reset
            // the tally to 0, while a third failure in a row stops the updates.
            const std::size_t errorsBefore = scriptErrors_;
            Guard(*c, "OnUpdate", [&] { c->OnUpdate(); });
            if (scriptErrors_ == errorsBefore) {
                c->failedUpdates_ = 0;
            } else if (++c->failedUpdates_ >= kFailedUpdatesToStop) {
                // An update that fails frame after frame will go on failing: sixty log lines a
                // second tell nothing more than the first, and hide everything else.
                c->ownUpdate_ = false;
                log::Line("Stopped the updates of ", UnqualifiedTypeName(typeid(*c)), " of '",
                          c->name(), "': they failed ", kFailedUpdatesToStop, " frames running");
            }
        }
    }

    scheduler_.RunTimedCalls();
    scheduler_.RunRoutines();
    afterUpdate.Raise();
    EndOfFrame();
}

// Disabled components are collected too: toggling enabled does not change treeVersion_, so Step
// has to find them here and check the flag itself.
void World::CollectActiveComponents(SceneObject& o) {
    if (!o.activeInHierarchy_) return;
    for (auto& c : o.components_) {
        if (c->ownStart_ || c->ownUpdate_) frameComponents_.push_back(c.get());
    }
    for (auto& child : o.children_)
        CollectActiveComponents(*child);
}

// The second flush is for objects that hooks or listeners destroyed during the scene changes;
// without it they would live on into the next frame.
void World::EndOfFrame() {
    FlushDestroyed();
    RunSceneOperations();
    FlushDestroyed();
}

}  // namespace platform
