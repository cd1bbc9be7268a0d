/*
 * Turns rating rows, held as JSON text per member, into label texts, avatar pictures and an answer
 * on whose row it is. RowFault is the gate: a row it passes has each member of kRowMembers, so a
 * caller can dereference what Shown returns for them. A JSON parse error becomes an empty optional
 * here, not an exception for the caller. The player's id, the avatar dictionary and the HTTP
 * client come through the registry G::O, which is tested for null before use.
 */
#include "profile/RatingRows.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "platform/json/Reader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"
#include "profile/PlayerId.h"
#include "profile/RequestData.h"
#include "ui/SpritesCollection.h"

namespace ratings {

namespace {

std::optional<platform::json::Node> Parsed(const std::string& text) {
    try {
        return platform::json::Parse(text);
    } catch (const platform::json::ParseError&) {
        return std::nullopt;
    }
}

// The whole text has to be a number in range: "12a" stops from_chars before the end, while "" and
// "+5" make it report an error, so each of these gives none.
std::optional<std::int32_t> DecimalInt(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> Shown(const RatingRow& row, std::string_view member) {
    const std::string* text = row.Find(member);
    if (!text) return std::nullopt;
    // The map keeps a string member as JSON; a label shows the string itself.
    if (!text->empty() && text->front() == '"') {
        // Only a value that begins with a quote is parsed; 12 goes straight to the return below. A
        // quoted text that does not parse is shown as it stands.
        if (auto node = Parsed(*text); node && node->IsString()) return node->Value();
    }
    return *text;
}

std::optional<std::string> RowFault(const RatingRow& row) {
    for (std::string_view member : kRowMembers) {
        if (!row.ContainsKey(member)) return "no member \"" + std::string(member) + "\"";
    }
    // The loop above has found "id" among the members, so at() has a value to return.
    const auto id = Parsed(row.at("id"));
    if (!id || !id->IsNumber()) return "\"id\" " + row.at("id") + " is not a number";
    return std::nullopt;
}

bool IsPlayersRow(const RatingRow& row, std::int32_t playerId) {
    if (playerId < 2) return false;
    const std::string* key = row.Find("user_id");
    if (!key) key = row.Find("id");
    // JSON texts are compared: for player 17 the text 17 matches, a quoted "17" does not. A
    // "user_id" that differs settles the matter; "id" is consulted only when "user_id" is absent.
    return key && *key == std::to_string(playerId);
}

std::int32_t StoredPlayerId() {
    if (!G::O || !G::O->Metrics) return 0;
    return player_id::Stored(*G::O->Metrics);
}

void ShowAvatar(platform::World& world, platform::ui::Image* image, const std::string& avatar) {
    if (!image || avatar.empty() || avatar == "0") return;
    const auto id = DecimalInt(avatar);
    if (!id || !G::O || !G::O->Dictionary) return;
    bool exists = false;
    const auto row = G::O->Dictionary->GetRowData<DictTypes::avatars>(*id, exists);
    if (!exists || !row || !row->pic) return;
    if (auto sprite = SpritesCatalog::LoadSprite(
            world, std::string(SpritesCatalog::Folders::avatars) + *row->pic)) {
        image->sprite = sprite;
        // A picture is shown as drawn, whatever tint the empty image had.
        image->color = glm::vec4(1.0f);
    }
}

void SetLabel(platform::ui::Text* label, const std::string& text) {
    if (label) label->text = text;
}

bool SendLeaderboardsRequest(RequestListener listener) {
    HTTPClient* client = G::O ? G::O->HTTPClient.Get() : nullptr;
    PlayerData* player = G::O ? G::O->PlayerData.Get() : nullptr;
    if (!client || !player) return false;
    RequestData data;
    data["action"] = "getLeaderboards";
    data["id"] = std::to_string(player->id);
    client->SendRequest("user_data", data, std::move(listener));
    return true;
}

}  // namespace ratings
