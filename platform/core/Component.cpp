/*
 * Passes a component's calls on to its object, its world and the world's scheduler, which is
 * handed `this` as the owner of routines and timed calls. Nearly all of it reaches through
 * object_, so the component must be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

World& Component::world() const {
    return object_->world();
}

const std::string& Component::name() const {
    return object_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored here, so IsActiveAndEnabled gives the new answer during this
    // call.
    world().EnableChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    // Only the object's state counts: a disabled component on an active object can still start
    // routines.
    if (!object_->activeInHierarchy()) {
        log::Line("Routine not started: object '", object_->name(),
                  "' is inactive; activate it before starting routines on it");
        return 0;
    }
    return world().scheduler().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    world().scheduler().Stop(id);
}
void Component::StopAllRoutines() {
    world().scheduler().StopRoutines(this);
}
bool Component::IsRoutineRunning(RoutineId id) const {
    return world().scheduler().IsRunning(id);
}

void Component::PauseScheduled() {
    world().scheduler().Pause(this);
}

void Component::ResumeScheduled() {
    world().scheduler().Resume(this);
}

// Unlike StartRoutine, this accepts a call while the object is inactive.
TimedCallId Component::CallAfter(double delay, std::function<void()> action) {
    return world().scheduler().CallAfter(this, delay, std::move(action));
}
void Component::CancelCall(TimedCallId id) {
    world().scheduler().Cancel(id);
}
bool Component::HasPendingCalls() const {
    return world().scheduler().HasPendingCalls(this);
}

}  // namespace platform
