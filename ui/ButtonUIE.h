#pragma once

#include <string>

#include "platform/core/Event.h"
#include "ui/UIElement.h"

// The animated button. Tap (bound to the pointer action in the template) plays the animator
// state "ButtonTap"; when that clip reaches its marked moment OnButtonAnimation("ButtonTap"),
// the button plays "button-press" and raises OnTap. Setting enableBlinking starts and stops the
// animator's attention blinking (triggers "BlinkOn" / "BlinkOff").
class ButtonUIE : public UIElement {
public:
    // Whether the button reacts to every tap or only to its first.
    bool isReusable = true;
    bool enableBlinking = false;
    platform::Event<ButtonUIE*> OnTap;
    bool used = false;
    bool blinkingEnabled = false;

    void Tap();
    void OnButtonAnimation(const std::string& animName);

    // The name of the marked moment in the tap clip that calls OnButtonAnimation.
    static constexpr const char* kAnimationEvent = "OnButtonAnimation";

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Listen();
    platform::ObjectRef<platform::Component> listenedAnimator_;
    platform::ListenerId animatorListener_ = 0;
};
