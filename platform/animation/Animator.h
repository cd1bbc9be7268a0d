#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform::animation {

// The states an animator can be in and how it moves between them; shared by every animator of
// the same kind (all checkers, all buttons).
class AnimatorController {
public:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // may be empty: a state that does nothing
        float speed = 1.0f;
        // Entered when a clip that does not loop has played to its end; empty: hold the last
        // frame.
        std::string next;
    };
    struct Transition {
        std::string from;  // empty: from any state
        std::string trigger;
        std::string to;
    };

    // The first state added is the default state, entered when the animator starts.
    AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 std::string next = {}, float speed = 1.0f);
    AnimatorController& AddTransition(std::string from, std::string trigger, std::string to);

    const State* FindState(const std::string& name) const;
    const std::string& defaultState() const { return defaultState_; }
    const std::vector<Transition>& transitions() const { return transitions_; }

private:
    std::map<std::string, State> states_;
    std::vector<Transition> transitions_;
    std::string defaultState_;
};

// Plays the states of its controller on its object, advancing with the scaled game clock.
// Marked moments of a clip fire once each time playback passes them.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller)
        : controller(std::move(controller)) {}

    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.0f;

    // Starts `state` from its first frame (shown at once), even if it is playing already.
    // Unknown names are logged and ignored.
    void Play(const std::string& state);
    // Set until a transition on it is taken or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
    // Back to the default state's first frame, triggers cleared.
    void Rebind();

    const std::string& currentState() const { return state_; }
    bool IsInState(const std::string& state) const { return state_ == state; }
    // Seconds into the current state's clip.
    float stateTime() const { return time_; }

    // Advances by `dt` seconds; the frame step calls it with the frame's scaled duration.
    void Advance(float dt);

    // Every marked moment reached, after its own callback.
    Event<Animator&, const AnimationEvent&> eventReached;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Enter(const std::string& state);
    void TakeTransitions();
    void Fire(const AnimationClip& clip, float from, float to, bool includeFrom);

    std::set<std::string> triggers_;
    std::string state_;
    const AnimatorController::State* current_ = nullptr;
    float time_ = 0.0f;
    // The first advance after entering a state includes the moments at its very start.
    bool fresh_ = false;
    std::uint64_t entered_ = 0;  // counts Enter calls, so an advance sees a listener's Play
};

}  // namespace platform::animation
