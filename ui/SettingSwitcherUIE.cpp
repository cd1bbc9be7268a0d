#include "ui/SettingSwitcherUIE.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/Transition.h"

void SettingSwitcherUIE::SwitchState() {
    platform::ui::RectTransform* handle = children().at("SwitcherHanle")->rectTransform();
    StopAllRoutines();
    Transition::Properties props;
    props.rectTransform = handle;
    props.time = 0.15f;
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
    ShowTrack();
    onSwitch.Raise(this);
}

void SettingSwitcherUIE::ShowTrack() {
    // Off reads at a glance from the switch itself: its track goes dark, so the label beside it
    // can stay as readable as the others.
    if (auto* track = object().GetComponent<platform::ui::Image>())
        track->color = isStateActive ? glm::vec4(1.0f) : glm::vec4(0.45f, 0.42f, 0.40f, 1.0f);
}

void SettingSwitcherUIE::SetState(bool isActive) {
    if (isActive != isStateActive) SwitchState();
}
