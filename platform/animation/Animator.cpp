/*
 * Plays a controller's states on one object. Each update takes at most one triggered transition,
 * raises the moments that playback passes and samples the clip at the new time. Entering a state
 * rewinds it, shows its first frame and raises a counter, by which a running advance notices that
 * a listener switched state and drops its own outdated position.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform::animation {

AnimatorController& AnimatorController::AddState(std::string name,
                                                 std::shared_ptr<const AnimationClip> clip,
                                                 std::string next, float speed) {
    // Adding a name again replaces that state but leaves the default as it was.
    if (defaultState_.empty()) defaultState_ = name;
    State s{name, std::move(clip), speed, std::move(next)};
    states_[name] = std::move(s);
    return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string trigger,
                                                      std::string to) {
    transitions_.push_back({std::move(from), std::move(trigger), std::move(to)});
    return *this;
}

const AnimatorController::State* AnimatorController::FindState(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

void Animator::Play(const std::string& state) {
    if (!controller || !controller->FindState(state)) {
        log::Line("Animator of '", object().name(), "' has no state \"", state, "\"");
        return;
    }
    Enter(state);
}

void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::Rebind() {
    triggers_.clear();
    if (controller && !controller->defaultState().empty()) Enter(controller->defaultState());
}

void Animator::OnStart() {
    // Triggers set before the first frame stay set.
    if (state_.empty() && controller && !controller->defaultState().empty()) {
        Enter(controller->defaultState());
    }
}

void Animator::OnUpdate() {
    Advance(world().time().deltaTime);
}

void Animator::Enter(const std::string& state) {
    // Callers make sure the controller has this state, because the result is used without a null
    // test.
    current_ = controller->FindState(state);
    state_ = state;
    time_ = 0.0f;
    fresh_ = true;
    ++entered_;
    if (current_->clip) current_->clip->Sample(object(), 0.0f);
}

void Animator::TakeTransitions() {
    if (!controller) return;
    for (const auto& t : controller->transitions()) {
        // The first match in the order added wins and uses up only its own trigger; others stay
        // set for later advances.
        if ((t.from.empty() || t.from == state_) && triggers_.count(t.trigger) &&
            controller->FindState(t.to)) {
            triggers_.erase(t.trigger);
            Enter(t.to);
            return;
        }
    }
}

void Animator::Fire(const AnimationClip& clip, float from, float to, bool includeFrom) {
    for (const AnimationEvent& e : clip.events()) {
        // The range leaves out its start, so a moment at 0.5 fires in the advance from 0 to 0.5
        // and not again in the one from 0.5 to 1. A fresh state or a new lap includes its start.
        const bool after = includeFrom ? e.time >= from : e.time > from;
        if (!after || e.time > to) continue;
        // A listener may play another state; the moments of this pass still all fire.
        AnimationEvent copy = e;
        if (copy.callback) copy.callback(*this, copy);
        eventReached.Raise(*this, copy);
    }
}

void Animator::Advance(float dt) {
    TakeTransitions();
    // A state without a clip stops here, so it never moves on to its next by itself.
    if (!current_ || !current_->clip) return;
    // Hold on to the clip: a listener may switch state (and controller) meanwhile.
    const std::shared_ptr<const AnimationClip> clip = current_->clip;
    // The counter also catches a listener that replays the same state, which comparing names would
    // miss.
    const std::uint64_t entered = entered_;
    const float length = clip->length();
    const float from = time_;
    const bool includeFrom = fresh_;
    fresh_ = false;
    float to = from + std::max(dt, 0.0f) * speed * current_->speed;

    if (clip->loop() && length > 0.0f) {
        float start = from;
        bool include = includeFrom;
        // With length 1, a step of 1.5 from 0.8 gives 2.3: it fires 0.8 to 1, a whole lap, then 0
        // to 0.3, and samples at 0.3. A zero length would never end this loop, hence the test
        // above.
        while (to >= length) {
            Fire(*clip, start, length, include);
            if (entered_ != entered) return;
            to -= length;
            start = 0.0f;
            include = true;
        }
        Fire(*clip, start, to, include);
        if (entered_ != entered) return;
        time_ = to;
        clip->Sample(object(), time_);
        return;
    }

    // Once the end is reached, later advances cover an empty range and fire nothing more.
    to = std::min(to, length);
    Fire(*clip, from, to, includeFrom);
    if (entered_ != entered) return;  // a listener played a state
    time_ = to;
    clip->Sample(object(), time_);
    // Time left over past the end is dropped; the next state starts at 0.
    if (time_ >= length && !current_->next.empty() && controller->FindState(current_->next)) {
        Enter(current_->next);
    }
}

}  // namespace platform::animation
