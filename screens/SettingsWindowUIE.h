#pragma once

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "ui/WindowUIE.h"

class ButtonUIE;
class ChipsWindowUIE;
class SettingSwitcherUIE;

// The player's settings: both checker sets with the count of owned sets, automatic throwing,
// move hints, sound, music and the interface language. Every change is written to the player's
// store the moment it is made, where the game and the sound manager read it.
class SettingsWindowUIE : public WindowUIE {
public:
    glm::vec4 activeFontColor{1.0f};
    glm::vec4 inactiveFontColor{1.0f};

    void OnUserChipButtonPress(ButtonUIE* button);
    void OnOpponentChipButtonPress(ButtonUIE* button);
    void OnAutorollButtonPress(ButtonUIE* button);
    void OnSwitchSetting(SettingSwitcherUIE* switcher);
    void SetAutorollButtonState(bool isActive);
    // Steps through the shipped languages (+1 next, -1 previous), stores the choice and
    // applies it at once.
    void OnLanguageStep(std::int32_t step);
    // Steps the pace of the computer and the flights through 1x, 2x and 4x.
    void OnSpeedStep(std::int32_t step);
    // Steps the loudness of the effects or the music by a tenth, between 1 and 10 tenths.
    void OnVolumeStep(bool music, std::int32_t step);
    // Switches the computer between the standard and the strong opponent.
    void OnOpponentStep(std::int32_t step);
    // Opens the dice statistics over the settings.
    void OnDiceStatsButtonPress();

    // The chips window opened last from here, while it is open.
    ChipsWindowUIE* chipsWindow() const { return chipsWindow_.Get(); }

protected:
    void OnStart() override;

private:
    void ShowChipIcon(const char* iconName, platform::SceneObject* under, std::int32_t dictId);
    void OpenChipsWindow(ButtonUIE* button, const char* variable);
    void ShowLanguage();
    void ShowSpeed();
    void ShowOpponent();
    void ShowVolumes();
    platform::ObjectRef<ChipsWindowUIE> chipsWindow_;
};
