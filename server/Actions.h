#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/Form.h"
#include "server/Leaderboards.h"
#include "server/Store.h"

namespace server {

// A win is worth this many points, plus one for every checker the opponent still had on the
// board, so a crushing win ranks above a narrow one.
inline constexpr std::int32_t kPointsPerWin = 10;
std::int32_t PointsForWin(std::int32_t chipsLeft);

// The result window has seven rows.
inline constexpr std::int32_t kBestResults = 7;

// An HTTP status and the body to send with it.
struct Answer {
    int status = 200;
    std::string body;
    // Why a request was refused (a fixed text that quotes nothing from the request), else empty.
    std::string refusal;
};

// Seconds since the Unix epoch; passed in so that tests can cross a midnight.
using Clock = std::function<std::int64_t()>;
std::int64_t SystemClock();

// The protocol's answer: {"result":R,"data":"<the payload's JSON text as a string>"}.
std::string WrapAnswer(int result, const std::string& payloadJson);

// The game's server actions over a store. Safe to call from several threads at once.
// A request that is not what the game sends (unknown action, a field missing, not a number, out
// of range, a nickname that is not plain text, an unregistered player where one must exist, a
// win no match can end with) is refused with 400 before anything is stored; a write to a
// player without the token handed out at registration with 403; a failure of the store itself
// gives 500.
class Actions {
public:
    explicit Actions(Store& store, Clock clock = SystemClock);

    Answer Handle(const Form& form);

private:
    Answer RegisterUser();
    Answer GetUserData(const Form& form);
    Answer WinLocally(const Form& form);
    Answer GetBestResults(const Form& form);
    Answer GetLeaderboards(const Form& form);
    // Whether the request may write to the player: throws unless it carries the player's token
    // (403), or the player is not registered (400). False for a player who has no token yet.
    bool Authorize(const Form& form, std::int32_t playerId);

    Store& store_;
    Clock clock_;
    Leaderboards leaderboards_;
};

}  // namespace server
