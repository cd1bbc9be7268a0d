#include "server/Actions.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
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
// Upper limit of game_chips, which keeps a win between 10 and 25 points.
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
    // Goes into both the answer's payload and Answer::refusal, so it is built from field names in
    // this code and not from values sent.
    std::string reason;
};
// A write to a player that needs the player's token, without it; a 403 answer.
struct Forbidden {};

// The fewest throws a match can take: every checker borne off with double sixes from the
// starting position, 167 pips in the classic game and 15 times 24 in the long one.
constexpr std::int32_t kFewestThrows[] = {0, 7, 15};
// A throw, its dice coming to rest and being read, takes at least this much game time, even at
// the game's fastest pace.
constexpr double kShortestThrowSeconds = 0.2;
constexpr std::size_t kMaxWinIdBytes = 64;
constexpr std::size_t kTokenBytes = 16;

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

// A new secret for a player, from the system's cryptographic source.
std::string NewToken() {
    unsigned char bytes[kTokenBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    return Hex(bytes, sizeof bytes);
}

// What the store keeps of a token: a stolen copy of the store gives no one a token.
std::string TokenHash(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return Hex(digest, sizeof digest);
}

bool SameHash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsWinId(std::string_view id) {
    if (id.empty() || id.size() > kMaxWinIdBytes) return false;
    for (char c : id) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

// A field that is present but empty passes; judging the value is left to the caller. The reference
// points into the form and lives no longer than it.
const std::string& Required(const Form& form, std::string_view name) {
    const std::string* value = form.Find(name);
    if (!value) throw Refused{"missing field " + std::string(name)};
    return *value;
}

// The reason tells the two failures apart: "missing field level" when it was not sent, "bad field
// level" when it does not parse or is out of range.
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

// Accepts just these four spellings; 1 or TRUE is refused.
bool BooleanField(const Form& form, std::string_view name) {
    const std::string& value = Required(form, name);
    if (value == "True" || value == "true") return true;
    if (value == "False" || value == "false") return false;
    throw Refused{"bad field " + std::string(name)};
}

// Shared by reporting a win and by asking for the best results, so both accept the same types.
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

// Four checkers left give 10 + 4 = 14.
std::int32_t PointsForWin(std::int32_t chipsLeft) {
    return kPointsPerWin + chipsLeft;
}

std::int64_t SystemClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The payload is JSON already and is escaped once more as a string, so the receiver parses twice:
// first the outer object, then the text in its data.
std::string WrapAnswer(int result, const std::string& payloadJson) {
    std::string body = "{\"result\":" + std::to_string(result) + ",\"data\":";
    json::WriteString(payloadJson, body);
    body += '}';
    return body;
}

// The store is held by reference, here and as the source of the leaderboards, so it must outlive
// this object.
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
    } catch (const Forbidden&) {
        json::Node payload = json::Node::MakeObject();
        payload.Add("action", json::Node(known));
        payload.Add("error", json::Node("wrong token"));
        return {403, WrapAnswer(0, json::Write(payload)), "wrong token"};
    }
}

bool Actions::Authorize(const Form& form, std::int32_t playerId) {
    const std::optional<std::string> hash = store_.TokenHashOf(playerId);
    if (!hash) throw Refused{"unregistered player"};
    // A player registered before tokens has none to show yet.
    if (hash->empty()) return false;
    const std::string* token = form.Find("token");
    if (!token || !SameHash(TokenHash(*token), *hash)) throw Forbidden{};
    return true;
}

Answer Actions::RegisterUser() {
    // The token is a secret between the server and the player's game: it goes out in this
    // answer only, and the store keeps its hash.
    const std::string token = NewToken();
    const std::int32_t id = store_.CreatePlayer(clock_(), TokenHash(token));
    json::Node payload = Ok("registerUser");
    payload.Add("id", json::Node::Number(id));
    payload.Add("token", json::Node(token));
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

    const bool hasToken = Authorize(form, report.playerId);
    const auto sync = store_.SyncProfile(report);
    if (!sync) throw Refused{"unregistered player"};
    // A player registered before tokens takes the first one offered: from then on its writes
    // need it.
    std::string claimed;
    if (!hasToken) {
        claimed = NewToken();
        if (!store_.ClaimToken(report.playerId, TokenHash(claimed))) claimed.clear();
    }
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
    if (!claimed.empty()) payload.Add("token", json::Node(claimed));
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
    // No match ends in fewer throws, or faster than its throws take.
    if (win.diceDrops < kFewestThrows[win.gameType] ||
        win.gameTime < win.diceDrops * kShortestThrowSeconds) {
        throw Refused{"impossible win"};
    }
    if (const std::string* winId = form.Find("win_id")) {
        if (!IsWinId(*winId)) throw Refused{"bad field win_id"};
        win.winId = *winId;
    }
    win.points = PointsForWin(win.chipsLeft);
    win.wonAt = clock_();
    Authorize(form, win.playerId);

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
    // Raised before use, so rows are numbered from 1 in the store's order, and equal results still
    // get different positions.
    std::int32_t position = 0;
    for (const BestResult& r : store_.BestResults(gameType, kBestResults)) {
        json::Node row = json::Node::MakeObject();
        row.Add("position", json::Node::Number(++position));
        row.Add("id", json::Node::Number(r.playerId));
        row.Add("name", json::Node(r.name));
        row.Add("chips_left", json::Node::Number(r.chipsLeft));
        row.Add("dice_drops", json::Node::Number(r.diceDrops));
        // Whole seconds, rounded down: 125.9 is sent as 125.
        row.Add("time", json::Node::Number(static_cast<std::int64_t>(std::floor(r.gameTime))));
        rows.Add(std::move(row));
    }
    // The payload is a bare array without an action field, and an empty one when there are no
    // results.
    return Send(rows);
}

Answer Actions::GetLeaderboards(const Form& form) {
    const std::int32_t playerId = IntegerField(form, "id", 0, kMaxId);
    // The leaderboards supply the complete body, so it does not go through Send.
    return {200, leaderboards_.Answer(playerId, clock_()), {}};
}

}  // namespace server
