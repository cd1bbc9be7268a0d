#pragma once

#include <cstdint>

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Scheduler.h"

namespace platform {

class SceneObject;
class World;

// Base of every script and engine part attached to a scene object. The world calls the hooks:
// OnCreate once when the component exists on an active object (for objects built by a scene or
// template: after the whole tree is built and configured), OnStart on its first frame before its
// first OnUpdate, OnUpdate every frame while it is enabled on an active object, and OnDestroy at
// the end of the frame it was destroyed in. OnEnable/OnDisable follow the active-and-enabled state.
class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component. It runs at once until its first wait. It stops
    // when the component is destroyed or its object deactivated. A routine cannot start on an
    // inactive object: that is logged and 0 returned.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;

    // A timed call of `action` after `delay` seconds of scaled time; cancelled if the component
    // is destroyed first.
    TimedCallId CallAfter(double delay, std::function<void()> action);
    void CancelCall(TimedCallId id);
    bool HasPendingCalls() const;
    // Holds this component's routines and timed calls, and lets them go on exactly where they
    // stood.
    void PauseScheduled();
    void ResumeScheduled();

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

private:
    friend class World;
    friend class SceneObject;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    // Whether OnEnable was the last of OnEnable/OnDisable to run.
    bool live_ = false;
    // Whether the component's class has an OnStart or OnUpdate of its own: most interface parts
    // have neither, and the frame's steps pass them by.
    bool ownStart_ = true;
    bool ownUpdate_ = true;
    // Updates in a row that failed; at World::kFailedUpdatesToStop the updates stop.
    std::uint32_t failedUpdates_ = 0;
};

}  // namespace platform
