#include "server/Actions.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json/Node.h"
#include "platform/json/Writer.h"
#include "server/ShippedIds.h"
#include "server/Validation.h"

namespace server {

namespace json = platform::json;

namespace {

constexpr std::int32_t kMaxId = 2'147'483'647;
// Keys and quest numbers far beyond anything the game reaches.
constexpr std::int32_t kMaxCounter = 1'000'000'000;
constexpr std::size_t kMaxVersionBytes = 64;
// A week; no match lasts longer.
constexpr double kMaxGameSeconds = 7 * 24 * 3600;
constexpr std::int32_t kMaxDiceDrops = 100'000;
constexpr std::int32_t kCheckersPerSide = 15;
// What the game holds as its nickname before it has heard one from the server.
constexpr std::string_view kNoNameYet = "-=Nickname=-";

// The name a game gives its player before one is chosen: "Player_" and an id, any id, so it is
// no name of the player's own (an early sync has sent "Player_0").
bool IsPlaceholderName(std::string_view name) {
    constexpr std::string_view prefix = "Player_";
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) return false;
    return name.find_first_not_of("0123456789.eE+-", prefix.size()) == std::string_view::npos;
}

// Thrown by the field readers; turned into a 400 answer by Handle.
struct Refused {
    std::string reason;
};

const std::string& Required(const Form& form, std::string_view name) {
    const std::string* value = form.Find(name);
    if (!value) throw Refused{"missing field " + std::string(name)};
    return *value;
}

std::int32_t IntegerField(const Form& form, std::string_view name, std::int32_t min,
                          std::int32_t max) {
    const auto value = ParseInteger(Required(form, name), min, max);
    if (!value) throw Refused{"bad field " + std::string(name)};
    return *value;
}

std::string TextField(const Form& form, std::string_view name) {
    const std::string& value = Required(form, name);
    if (!IsPlainText(value, kMaxVersionBytes)) throw Refused{"bad field " + std::string(name)};
    return value;
}

bool BooleanField(const Form& form, std::string_view name) {
    const std::string& value = Required(form, name);
    if (value == "True" || value == "true") return true;
    if (value == "False" || value == "false") return false;
    throw Refused{"bad field " + std::string(name)};
}

std::int32_t GameTypeField(const Form& form) {
    return IntegerField(form, "game_type", 1, 2);
}

json::Node Ok(std::string_view action) {
    json::Node payload = json::Node::MakeObject();
    payload.Add("action", json::Node(action));
    return payload;
}

Answer Send(const json::Node& payload) {
    return {200, WrapAnswer(1, json::Write(payload)), {}};
}

}  // namespace

std::int32_t PointsForWin(std::int32_t chipsLeft) {
    return kPointsPerWin + chipsLeft;
}

std::int64_t SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string WrapAnswer(int result, const std::string& payloadJson) {
    std::string body = "{\"result\":" + std::to_string(result) + ",\"data\":";
    json::WriteString(payloadJson, body);
    body += '}';
    return body;
}

Actions::Actions(Store& store, Clock clock)
    : store_(store), clock_(std::move(clock)), leaderboards_(store) {}

Answer Actions::Handle(const Form& form) {
    const std::string* action = form.Find("action");
    std::string_view known;
    try {
        if (!action) throw Refused{"missing field action"};
        known = *action;
        if (known == "registerUser") return RegisterUser();
        if (known == "getUserData") return GetUserData(form);
        if (known == "iWinLocally") return WinLocally(form);
        if (known == "getBestResults") return GetBestResults(form);
        if (known == "getLeaderboards") return GetLeaderboards(form);
        known = {};
        throw Refused{"unknown action"};
    } catch (const Refused& refused) {
        json::Node payload = json::Node::MakeObject();
        payload.Add("action", json::Node(known));
        payload.Add("error", json::Node(refused.reason));
        return {400, WrapAnswer(0, json::Write(payload)), refused.reason};
    }
}

Answer Actions::RegisterUser() {
    const std::int32_t id = store_.CreatePlayer(clock_());
    json::Node payload = Ok("registerUser");
    payload.Add("id", json::Node::Number(id));
    return Send(payload);
}

Answer Actions::GetUserData(const Form& form) {
    ProfileReport report;
    report.playerId = IntegerField(form, "id", 2, kMaxId);
    // Only what the game ships shows in the ratings; 0 is a profile that has none yet.
    report.avatar = IntegerField(form, "avatar", 0, kMaxShippedAvatar);
    report.keys = IntegerField(form, "keys", 0, kMaxCounter);
    report.level = IntegerField(form, "level", 0, kMaxShippedLevel);
    report.gameVersion = TextField(form, "game_version");
    report.platform = TextField(form, "platform");
    report.version = TextField(form, "version");
    BooleanField(form, "check_games");
    report.questId = IntegerField(form, "quest_id", 0, kMaxCounter);
    // An older game sends the field on every sync, empty, as its own "no name yet" text or as
    // its placeholder until the player has a nickname: each keeps the stored name.
    if (const std::string* name = form.Find("username");
        name && !name->empty() && *name != kNoNameYet && !IsPlaceholderName(*name)) {
        if (!IsValidNickname(*name)) throw Refused{"bad field username"};
        report.name = *name;
    }
    report.now = clock_();

    const auto sync = store_.SyncProfile(report);
    if (!sync) throw Refused{"unregistered player"};
    const auto place = store_.PlaceOf(PeriodOf(Period::Total, report.now), report.playerId);

    json::Node payload = Ok("getUserData");
    json::Node user = json::Node::MakeObject();
    // Every registered player is known to the server; there is no other sign-in.
    user.Add("is_authorized", json::Node::Number(1));
    user.Add("name", json::Node(sync->name));
    payload.Add("user_data", std::move(user));
    // 0: no points yet, so no place in the total rating.
    payload.Add("position", json::Node::Number(place.value_or(0)));
    if (sync->delivery) {
        json::Node delivery = json::Node::MakeObject();
        delivery.Add("level", json::Node::Number(sync->delivery->level));
        delivery.Add("keys", json::Node::Number(sync->delivery->keys));
        delivery.Add("skill_type", json::Node::Number(0));
        delivery.Add("skill_count", json::Node::Number(0));
        payload.Add("delivery", std::move(delivery));
    }
    return Send(payload);
}

Answer Actions::WinLocally(const Form& form) {
    WinReport win;
    win.playerId = IntegerField(form, "id", 2, kMaxId);
    win.gameType = GameTypeField(form);
    const auto seconds = ParseSeconds(Required(form, "game_time"), kMaxGameSeconds);
    if (!seconds) throw Refused{"bad field game_time"};
    win.gameTime = *seconds;
    win.diceDrops = IntegerField(form, "game_dices", 1, kMaxDiceDrops);
    win.chipsLeft = IntegerField(form, "game_chips", 0, kCheckersPerSide);
    win.points = PointsForWin(win.chipsLeft);
    win.wonAt = clock_();

    std::vector<PeriodKey> periods;
    for (Period p : kPeriods)
        periods.push_back(PeriodOf(p, win.wonAt));
    if (!store_.RecordWin(win, periods)) throw Refused{"unregistered player"};

    json::Node payload = Ok("iWinLocally");
    payload.Add("points", json::Node::Number(win.points));
    return Send(payload);
}

Answer Actions::GetBestResults(const Form& form) {
    // The id only marks the player's row, so a player not yet registered still sees the table.
    IntegerField(form, "id", 0, kMaxId);
    const std::int32_t gameType = GameTypeField(form);
    json::Node rows = json::Node::MakeArray();
    std::int32_t position = 0;
    for (const BestResult& r : store_.BestResults(gameType, kBestResults)) {
        json::Node row = json::Node::MakeObject();
        row.Add("position", json::Node::Number(++position));
        row.Add("id", json::Node::Number(r.playerId));
        row.Add("name", json::Node(r.name));
        row.Add("chips_left", json::Node::Number(r.chipsLeft));
        row.Add("dice_drops", json::Node::Number(r.diceDrops));
        row.Add("time", json::Node::Number(static_cast<std::int64_t>(std::floor(r.gameTime))));
        rows.Add(std::move(row));
    }
    return Send(rows);
}

Answer Actions::GetLeaderboards(const Form& form) {
    const std::int32_t playerId = IntegerField(form, "id", 0, kMaxId);
    return {200, leaderboards_.Answer(playerId, clock_()), {}};
}

}  // namespace server
