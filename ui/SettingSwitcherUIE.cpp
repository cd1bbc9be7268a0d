/*
 * Flips the switch state and animates the handle to match; the new state can be read before the
 * slide ends.
 */
#include "ui/SettingSwitcherUIE.h"

#include "platform/ui/RectTransform.h"
#include "ui/Transition.h"

void SettingSwitcherUIE::SwitchState() {
    platform::ui::RectTransform* handle = children().at("SwitcherHanle")->rectTransform();
    // Ends a slide still under way, so that two routines do not pull the handle in different
    // directions.
    StopAllRoutines();
    Transition::Properties props;
    props.rectTransform = handle;
    props.time = 0.15f;
    // Taken before the flip below and copied into the listener, which runs after isStateActive has
    // changed.
    const bool turnOff = isStateActive;
    props.newPosition = turnOff ? glm::vec3(-67.0f, 0.0f, 0.0f) : glm::vec3(0.0f);
    props.completeListener = TransitionEvent(
        this, turnOff ? "HideActive" : "ShowActive",
        [this, turnOff](const std::string&, platform::SceneObject*) {
            children().at("SwitcherHandleActive")->object().SetActive(!turnOff);
        },
        this);
    StartRoutine(Transition::MoveRect(props));
    isStateActive = !isStateActive;
    onSwitch.Raise(this);
}

void SettingSwitcherUIE::SetState(bool isActive) {
    if (isActive != isStateActive) SwitchState();
}
