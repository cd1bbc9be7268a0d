#pragma once

#include <cstdint>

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

    // The nickname a player without one is given: "Player_" and the server id in decimal, as the
    // server names a new player (a float's general format would give Player_1E+07 to ten
    // million players at once).
    static std::string DefaultNickname(std::int32_t id);
    // Whether `name` has the form of DefaultNickname for any id: no name the player chose.
    static bool IsDefaultNickname(std::string_view name);

protected:
    void OnStart() override;
};
