#pragma once

#include <string>
#include <string_view>

#include "ui/UIElement.h"

class WindowUIE;

// The main menu's profile panel: the player's avatar ("AvatarImage"), nickname
// ("NicknameText") and level ("LevelText"). A tap opens the nickname and avatar window; the
// panel shows the choices again when that window closes.
class NicknamePanelUIE : public UIElement {
public:
    // The avatar a new player is given (a row of the dictionary's avatars).
    static constexpr std::int32_t kStartingAvatar = 39;

    void UpdateAvatar();
    void UpdateNickname();
    void UpdateLevel();
    void OnPanelPressed();
    void OnChangeNickWndClose(WindowUIE* wnd);

    // The nickname a player without one is given: "Player_" and the server id written as a
    // float in general format (Player_1234; 1E+07 from ten million on).
    static std::string DefaultNickname(float id);
    // Whether `name` has the form of DefaultNickname for any id: no name the player chose.
    static bool IsDefaultNickname(std::string_view name);

protected:
    void OnStart() override;
};
