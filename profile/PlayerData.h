#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "profile/GameStatsLocal.h"
#include "profile/RequestData.h"
#include "profile/ResponseData.h"

// The player's profile in memory, and the one component that talks to the game server about
// the player: once per start it makes sure the player has a server id (registering when there
// is none), reports the profile and applies the server's view of it. The stored values live in
// the metrics store's variables; these fields mirror some of them.
class PlayerData : public platform::Component {
public:
    // The player's server id; below 2 means not registered.
    std::int32_t id = 0;
    std::int32_t is_authorized = 0;
    std::int32_t games = 0;
    std::int32_t wins = 0;
    std::int32_t level = 0;
    std::int32_t keys = 0;
    std::int32_t todayWins = 0;
    std::int32_t todayCups = 0;
    // 99999 until the server reports a position.
    std::int32_t currentRatingPosition = 99999;
    std::string username = "-=Nickname=-";
    std::int32_t currentAvatar = 0;
    std::int32_t currentGadget = 0;
    std::int32_t currentCover = 0;

    // Sends registerUser when the player has no id yet, else getUserData.
    void getPlayerData(bool checkGames);
    // The listener of both requests: applies the answer.
    void netListener(const ResponseData& response);
    // Adds to the stored key count and refreshes the menu's key label.
    void changeKeys(std::int32_t deltaKeys);
    void changeExp(std::int32_t deltaExp);
    // Reloads the profile fields from the store and refreshes the information label.
    void updateValues();
    // Sends a win (the fields of iWinLocally but the player's id and token, which go out as
    // they are when it is sent) and keeps it in the store until the server has answered it, so
    // that a win the game could not hand over (killed first, no connection, a server failure)
    // goes out again at the next start. Each win carries a "win_id" of its own, so the server
    // counts it once however often it arrives. `listener` hears the first answer. False when
    // it is only kept (the player has no id yet), and `listener` is not called.
    bool SendWin(RequestData win, RequestListener listener);
    // Wins kept from earlier runs, in the order they were won.
    std::size_t unsentWins();
    // MD5 of the text's bytes as 32 lower-case hex digits.
    static std::string Md5Sum(std::string_view strToEncrypt);

    // Sent as "platform" on a desktop, where neither "iOS" nor "Android" applies.
    static constexpr const char* kDesktopPlatform = "Desktop";

    // The most wins kept unsent; beyond it the oldest is given up.
    static constexpr std::size_t kMaxUnsentWins = 100;

protected:
    // Logs "NETWORK DATA START", takes the stored id and starts the sync.
    void OnStart() override;

private:
    // Sends one kept win with the player's id and token, forgetting it once it is answered.
    void SendKeptWin(const RequestData& win, RequestListener listener);
    void ForgetWin(const std::string& winId);
    // Sends the wins kept from earlier runs, once per start, after the sync.
    void SendUnsentWins();
    bool unsentWinsSent_ = false;
};
