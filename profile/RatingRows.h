#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profile/ResponseData.h"
#include "util/JSONDict.h"

namespace platform {
class World;
}
namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

// One row of a rating table as the server sends it: each member's JSON text by name, strings
// with their quotes.
using RatingRow = JSONDict::String;

// What the ratings window and the main menu's rating panels share: reading the rows of the
// getLeaderboards answer and showing their members.
namespace ratings {

// Every row carries these; a row without one is not shown, and the table ends before it.
inline constexpr std::string_view kRowMembers[] = {"id",       "username", "level",  "wins_single",
                                                   "wins_net", "quest",    "points", "avatar"};

// What a label shows for a member: a string's characters without its quotes and escapes, the
// JSON text of any other value. None when the row has no such member.
std::optional<std::string> Shown(const RatingRow& row, std::string_view member);

// Why the row cannot be shown: the first member of kRowMembers it lacks, or an "id" that is not
// a JSON number. None for a good row.
std::optional<std::string> RowFault(const RatingRow& row);

// Whether `row` is the player's own. The row's "id" is its place in the table; the player is
// found by "user_id" where the server sends it, else by "id". An unregistered player (an id
// below 2) has no row.
bool IsPlayersRow(const RatingRow& row, std::int32_t playerId);

// The player's server id as the metrics store keeps it (the variable "id"); 0 without a store.
std::int32_t StoredPlayerId();

// Puts the picture of the dictionary avatar named by `avatar` (a member's shown text) on
// `image`, untinted. An empty text, "0", an id the dictionary does not hold or a picture that is
// not shipped leave the image as it is.
void ShowAvatar(platform::World& world, platform::ui::Image* image, const std::string& avatar);

// Sets the label's text, if there is a label.
void SetLabel(platform::ui::Text* label, const std::string& text);

// Sends getLeaderboards with the player's id; the listener gets the answer on the frame
// thread. False, with nothing sent, when the registry has no client or profile.
bool SendLeaderboardsRequest(RequestListener listener);

}  // namespace ratings
