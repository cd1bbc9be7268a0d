#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "matchscreen/DialogGameWindowUIE.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/UIElement.h"

class ButtonUIE;
class SingleGamesMenuUIE;
namespace MetricsTypes {
class SavedGames;
}

// The main menu's games menu: its play button slides out the single-player menu and fades
// the games menu out until that one hides again.
class GamesMenuUIE : public UIElement {
public:
    platform::ObjectRef<SingleGamesMenuUIE> singleGamesMenu;

    void OnMenuButtonPress(std::int32_t buttonIndex);
    void OnSingleGamesMenuHide();
};

// One button per variant, each with the player's games ("GamersText") and wins ("CupsText") of
// its type. Its object has three children: the spot the buttons slide out from, then the two
// buttons. Starting a variant with an unfinished game of its type asks first whether to go on
// with it or start again.
class SingleGamesMenuUIE : public UIElement {
public:
    // Type 2 (long) and type 1 (classic): the statistics of type 1 go to longGameButton.
    platform::ObjectRef<ButtonUIE> shotGameButton;
    platform::ObjectRef<ButtonUIE> longGameButton;
    platform::Event<> onMenuHide;
    std::array<glm::vec2, 3> defaultButtonsPosition{};
    std::int32_t currentGameTypeID = 0;
    std::shared_ptr<MetricsTypes::SavedGames> savedGame;

    void OnSingleButtonPress(std::int32_t buttonIndex);
    void Show();
    void Hide();
    void OnDialogButtonPress(DialogSubject subject, DialogGameWindowUIE::ButtonTag buttonTag);
    bool shown() const { return object().activeSelf() && !hiding_; }

protected:
    void OnStart() override;

private:
    void SetLayoutEnabled(bool enabled);
    void LoadGame();
    bool hiding_ = false;
};

// The round settings and about buttons of the main menu.
class CircleButtonsUIE : public UIElement {
public:
    void OnSettingButtonPress();
    void OnInfoButtonPress();
};
