/*
 * Turns a tap into a sound and an OnTap event, timed by the tap animation. Tap plays the state,
 * the animator's event comes back through the listener that Listen registers, and
 * OnButtonAnimation does the visible work. Without a controller or that state, Tap calls
 * OnButtonAnimation itself.
 */
#include "ui/ButtonUIE.h"

#include "platform/animation/Animator.h"
#include "ui/UISound.h"

using platform::animation::AnimationEvent;
using platform::animation::Animator;

void ButtonUIE::Listen() {
    Animator* a = animator();
    if (!a || listenedAnimator_.Get() == a) return;
    if (auto* old = dynamic_cast<Animator*>(listenedAnimator_.Get()))
        old->eventReached.Remove(animatorListener_);
    listenedAnimator_ = a;
    // The listener holds a reference instead of a bare this, so an event that arrives after the
    // button is destroyed does nothing.
    platform::ObjectRef<platform::Component> self(this);
    animatorListener_ = a->eventReached.Add([self](Animator&, const AnimationEvent& e) {
        auto* button = dynamic_cast<ButtonUIE*>(self.Get());
        if (button && e.function == kAnimationEvent) button->OnButtonAnimation(e.parameter);
    });
}

void ButtonUIE::OnStart() {
    Listen();
}

void ButtonUIE::OnDestroy() {
    if (auto* a = dynamic_cast<Animator*>(listenedAnimator_.Get()))
        a->eventReached.Remove(animatorListener_);
}

void ButtonUIE::Tap() {
    if (!isReusable && used) return;
    used = true;
    // Repeated here because the animator may have been replaced since OnStart; with the same one
    // it returns at once.
    Listen();
    if (Animator* a = animator(); a && a->controller && a->controller->FindState("ButtonTap")) {
        a->Play("ButtonTap");
    } else {
        // A button without its tap animation still works, at once.
        OnButtonAnimation("ButtonTap");
    }
}

void ButtonUIE::OnButtonAnimation(const std::string& animName) {
    if (animName != "ButtonTap") return;
    PlayUISound(world(), "button-press");
    OnTap.Raise(this);
}

void ButtonUIE::OnUpdate() {
    // blinkingEnabled holds the last state handled, so a trigger is set once per change and not on
    // every update.
    if (enableBlinking && !blinkingEnabled) {
        if (Animator* a = animator()) a->SetTrigger("BlinkOn");
        blinkingEnabled = true;
    } else if (!enableBlinking && blinkingEnabled) {
        if (Animator* a = animator()) a->SetTrigger("BlinkOff");
        blinkingEnabled = false;
    }
}
