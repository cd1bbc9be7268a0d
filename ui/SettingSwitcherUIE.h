#pragma once

#include "platform/core/Event.h"
#include "ui/UIElement.h"

// The on/off switch of the settings window: a handle ("SwitcherHanle") that slides between
// x = 0 (on) and x = -67 (off), and the on look ("SwitcherHandleActive") shown once it is on.
class SettingSwitcherUIE : public UIElement {
public:
    platform::Event<SettingSwitcherUIE*> onSwitch;

    // The switch's pointer action.
    void OnSwitcherClick() { SwitchState(); }
    // Flips the state at once, slides the handle over 0.15 s and raises onSwitch.
    void SwitchState();
    // Switches (animating and notifying) only when the state differs.
    void SetState(bool isActive);
    // The track's look for the current state: light when on, dark when off.
    void ShowTrack();
    bool IsStateActive() const { return isStateActive; }

    bool isStateActive = true;
};
