/*
 * Keeps the player's profile in step with the game server, with the Metrics store as the copy that
 * lasts. getPlayerData registers the player or sends the stored profile; netListener files the
 * answer in the store, grants deliveries and starts another sync when the answer calls for one.
 * Wins take their own path: SendWin stores each before sending, SendKeptWin adds the id and token,
 * and ForgetWin removes it once the server has answered. An id below 2 means not registered, and
 * wins wait in the store until that changes.
 */
#include "profile/PlayerData.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "app/G.h"
#include "app/Global.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "data/DataManager.h"
#include "data/Language.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "events/EventsServer.h"
#include "events/GameEvent.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/NicknamePanelUIE.h"
#include "profile/PlayerId.h"
#include "profile/RequestData.h"

namespace {

// Looks the manager up at each call through a pointer to the registry's member. A missing registry
// or manager throws with its name, so callers use the reference without a test.
template <typename T>
T& Manager(platform::ObjectRef<T> Global::*field, const char* what) {
    if (!G::O || !(G::O->*field)) {
        throw std::runtime_error(std::string("PlayerData: the registry has no ") + what);
    }
    return *(G::O->*field);
}

DataManager& Metrics() {
    return Manager(&Global::Metrics, "Metrics store");
}

// A stored number as an integer: truncated toward zero, held at the 32-bit range's ends.
std::int32_t Truncated(float number) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(number)) return 0;
    // As a float this limit is 2147483648, so the largest value that passes on to the cast is
    // 2147483520, which fits.
    if (number >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (number <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(number);
}

std::int32_t StoredInt(const std::string& name) {
    return Truncated(Metrics().GetVariable(name).number);
}

// A decimal integer with optional surrounding blanks and sign; anything else throws.
std::int32_t ParseDecimal(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string_view digits = text;
    // std::from_chars takes a minus sign but no plus, so a plus is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end must be reached as well: " +12 " gives 12, while "12.5" stops at the point and
    // throws. A number too large for 32 bits throws through the error code.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("'" + std::string(text) + "' is not a decimal integer");
    }
    return value;
}

// The member's text parsed as a decimal integer; a missing member throws.
std::int32_t DeliveryValue(const platform::json::Node& delivery, const char* name) {
    const platform::json::Node* member = delivery.Find(name);
    if (!member) throw std::out_of_range(std::string("delivery without \"") + name + "\"");
    return ParseDecimal(member->Value());
}

// The most keys, and the highest level, one delivery may give.
constexpr std::int32_t kMaxDelivered = 1'000'000;

// A whole number as the game server sends one: a JSON number, or a string holding a decimal
// integer.
std::optional<std::int32_t> WholeNumber(const platform::json::Node& node) {
    if (node.IsNumber()) return node.AsInt();
    if (!node.IsString()) return std::nullopt;
    // The throw becomes an empty result, so a caller can refuse this one member and go on with the
    // rest of the answer.
    try {
        return ParseDecimal(node.Value());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The game server's own rule for a nickname: 1 to 32 characters of UTF-8 text without control
// characters, and not only blanks.
constexpr std::size_t kMaxNicknameChars = 32;
bool IsNickname(std::string_view text) {
    std::size_t chars = 0;
    bool blank = true;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the character's length: 0xC3 shifted right by 5 is
        // 6, so two bytes. A continuation byte in this place matches no case and gets 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The length is held against the end of the text before the loop below reads the following
        // bytes, so a character cut off at the end is refused and not read past.
        if (length == 0 || i + length > text.size() || lead < 0x20 || lead == 0x7F) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        if (lead != ' ' && lead != '\t') blank = false;
        i += length;
    }
    // The limit counts characters, not bytes: 32 letters of two bytes each fill 64 bytes and pass.
    // An empty text fails on the count.
    return chars >= 1 && chars <= kMaxNicknameChars && !blank;
}

std::string ApplicationVersion(const platform::World& world) {
    const auto* device = world.GetService<platform::device::Device>();
    return device ? device->applicationVersion : std::string();
}

void SetLabel(const platform::World& world, const char* objectName, const std::string& text) {
    platform::SceneObject* object = world.Find(objectName);
    if (!object) return;
    if (auto* label = object->GetComponent<platform::ui::Text>()) label->text = text;
}

// The player's token as the server handed it out; empty before.
std::string StoredToken() {
    return Metrics().GetVariable("token").text.value_or(std::string());
}

// Keeps a token the server handed out: hexadecimal, as the server makes them, and never shown.
void KeepToken(const platform::json::Node& token) {
    const std::string text = token.IsString() ? token.Value() : std::string();
    // One to 128 lowercase hexadecimal digits. A token that is no JSON string reads as empty here;
    // it is refused like any other bad one, and the token stored before stays.
    const bool plain = !text.empty() && text.size() <= 128 &&
                       text.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!plain) {
        platform::log::Write(
            "Game server: a token that is not as the game server makes them; "
            "not kept");
        return;
    }
    Metrics().SetVariable("token", text);
}

// The wins kept unsent, as a JSON array of objects of their fields.
std::vector<RequestData> StoredWins() {
    std::vector<RequestData> wins;
    const auto list =
        platform::json::Parse(Metrics().GetVariable("unsent_wins").text.value_or(std::string()));
    // A text that gives no array counts as no kept wins.
    if (!list || !list->IsArray()) return wins;
    for (const platform::json::Node& item : *list->AsArray()) {
        if (!item.IsObject()) continue;
        RequestData win;
        for (const platform::json::Member& field : *item.AsObject())
            win[field.name] = field.value.Value();
        // Entries without a "win_id" are left out, which is what lets SendKeptWin and ForgetWin
        // dereference that field without a test.
        if (win.Find("win_id")) wins.push_back(std::move(win));
    }
    return wins;
}

// Replaces the whole stored list, so a caller reads the list, changes it and writes it back.
void StoreWins(const std::vector<RequestData>& wins) {
    platform::json::Node list = platform::json::Node::MakeArray();
    for (const RequestData& win : wins) {
        platform::json::Node item = platform::json::Node::MakeObject();
        for (const auto& [name, value] : win)
            item.Add(name, platform::json::Node(value));
        list.Add(std::move(item));
    }
    Metrics().SetVariable("unsent_wins", platform::json::Write(list));
}

// A name no other win of any device has: the device's own id and the moment of the win.
std::string NewWinId(platform::World& world) {
    // Tells apart wins of the same millisecond within one run. It begins again at each start,
    // where the time part makes the difference.
    static std::uint32_t sequence = 0;
    auto* device = world.GetService<platform::device::Device>();
    std::string id = device ? device->DeviceId() : std::string("nodevice");
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Device "ab_12" at 5000 ms with the first sequence number gives "ab_12-5000-1", and the
    // filter below makes it "ab12-5000-1". Only the device's part is cut, so the time and the
    // number stay whole.
    id = id.substr(0, 32) + "-" + std::to_string(ms) + "-" + std::to_string(++sequence);
    std::erase_if(id, [](char c) {
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                 c == '-');
    });
    return id;
}

}  // namespace

// Returns true when a request was handed over. On false the win is kept all the same, but the
// listener is dropped without a call, so a caller must not wait for it.
bool PlayerData::SendWin(RequestData win, RequestListener listener) {
    // The kept copy carries no id or token because SendKeptWin fills in those of the moment of
    // sending; a win made before registration has no usable id yet.
    win.Remove("id");
    win.Remove("token");
    win["win_id"] = NewWinId(world());
    std::vector<RequestData> wins = StoredWins();
    wins.push_back(win);
    // One win is added at a time, so dropping the oldest one is enough to keep the limit.
    if (wins.size() > kMaxUnsentWins) wins.erase(wins.begin());
    // Stored before it is sent, so a run that ends before the answer still has the win to send
    // later.
    StoreWins(wins);
    // Before registration there is no one to count it for: it goes out after the next sync.
    if (id < 2) return false;
    SendKeptWin(win, std::move(listener));
    return true;
}

std::size_t PlayerData::unsentWins() {
    return StoredWins().size();
}

void PlayerData::SendKeptWin(const RequestData& kept, RequestListener listener) {
    RequestData win;
    win["action"] = "iWinLocally";
    win["id"] = std::to_string(id);
    // The action is already set above, so the kept one is skipped. The "win_id" goes along
    // unchanged at each attempt, so a repeated report carries the same name as the first.
    for (const auto& [name, value] : kept) {
        if (name != "action") win[name] = value;
    }
    if (const std::string token = StoredToken(); !token.empty()) win["token"] = token;
    // Copied out, since the answer comes after this call has returned and `kept` may be gone by
    // then.
    const std::string winId = *kept.Find("win_id");
    Manager(&Global::HTTPClient, "HTTPClient")
        .SendRequest("user_data", win,
                     [self = platform::ObjectRef<PlayerData>(this), winId,
                      listener = std::move(listener)](const ResponseData& response) {
                         // Counted, or refused for good (400): either way it is done with. A
                         // failure on the way is tried again at the next start.
                         const bool answered = response.status == RequestStatus::OK ||
                                               response.status == RequestStatus::BadRequest;
                         // If the profile is gone when the answer comes, the win stays stored. The
                         // listener below is called in either case and for any status, after the
                         // win has been removed.
                         if (PlayerData* profile = self.Get(); profile && answered)
                             profile->ForgetWin(winId);
                         if (listener) listener(response);
                     });
}

void PlayerData::ForgetWin(const std::string& winId) {
    // The list is read afresh, since wins may have been added or removed while the request was on
    // its way. It is written back only when an entry was really removed.
    std::vector<RequestData> wins = StoredWins();
    const auto before = wins.size();
    std::erase_if(wins, [&](const RequestData& w) { return *w.Find("win_id") == winId; });
    if (wins.size() != before) StoreWins(wins);
}

void PlayerData::SendUnsentWins() {
    if (unsentWinsSent_ || id < 2) return;
    // Set before the first send, so the later syncs of this object do not send the same wins again
    // while their answers are still due.
    unsentWinsSent_ = true;
    // A copy of the list, so an answer that rewrites the store cannot disturb the loop.
    const std::vector<RequestData> wins = StoredWins();
    if (!wins.empty()) platform::log::Line("Game server: sending ", wins.size(), " kept win(s)");
    // Each win is a request of its own. HTTPClient refuses those beyond its waiting limit with
    // NoConnection, which leaves them in the store.
    for (const RequestData& win : wins)
        SendKeptWin(win, nullptr);
}

void PlayerData::OnStart() {
    platform::log::Write("NETWORK DATA START");
    id = player_id::Stored(Metrics());
    getPlayerData(false);
}

// Starts one sync. A player without an id first takes one from the old settings; if there is none,
// only a registration is sent, and its answer leads back here through netListener.
void PlayerData::getPlayerData(bool checkGames) {
    HTTPClient& client = Manager(&Global::HTTPClient, "HTTPClient");
    // Bound to this profile's life: an answer after it is gone is dropped.
    RequestListener listener =
        [self = platform::ObjectRef<PlayerData>(this)](const ResponseData& response) {
            if (PlayerData* profile = self.Get()) profile->netListener(response);
        };

    if (id <= 1) {
        // Older installations kept the id among their settings.
        for (const auto& row : Metrics().GetTableData<MetricsTypes::var_settings>()) {
            if (row->name != "playerid" || !row->value || row->value->empty() ||
                *row->value == "0") {
                continue;
            }
            id = ParseDecimal(*row->value);
            // Stored at once, because updateValues below reads the id back from the store and
            // would otherwise undo it.
            player_id::Store(Metrics(), id);
        }
        if (id < 2) {
            RequestData data;
            data["action"] = "registerUser";
            client.SendRequest("user_data", data, std::move(listener));
            return;
        }
    }

    // The profile as stored: until loaded, the fields would report a level and avatar of 0.
    updateValues();
    RequestData data;
    data["action"] = "getUserData";
    data["id"] = std::to_string(id);
    data["avatar"] = std::to_string(currentAvatar);
    data["keys"] = std::to_string(keys);
    data["level"] = std::to_string(level);
    data["game_version"] = Manager(&Global::Settings, "Settings").appVersion;
    data["platform"] = kDesktopPlatform;
    data["version"] = ApplicationVersion(world());
    data["check_games"] = checkGames ? "True" : "False";
    data["quest_id"] = std::to_string(StoredInt("quest_id"));
    // The nickname the player chose on this device, else the server's "name" would replace it
    // at every start; never a placeholder, which the server would keep as the player's name.
    if (const DataVariable nickname = Metrics().GetVariable("username");
        id >= 2 && Metrics().GetVariable("nickname_chosen").number == 1.0f && nickname.text &&
        IsNickname(*nickname.text) && !NicknamePanelUIE::IsDefaultNickname(*nickname.text)) {
        data["username"] = *nickname.text;
    }
    // The secret the server handed out at registration; a server that ignores it answers as
    // before.
    if (const std::string token = StoredToken(); !token.empty()) data["token"] = token;
    client.SendRequest("user_data", data, std::move(listener));
}

// Takes the answers to getPlayerData's requests and goes by the action named in the answer, not by
// the request that was sent. An answer without a known action changes nothing.
void PlayerData::netListener(const ResponseData& response) {
    // Logged before the checks, so a failed answer shows in the log too.
    platform::log::Line("jsonData: ", HideSecrets(response.data.value_or(std::string())));
    if (!response.data || response.data->empty() || response.status != RequestStatus::OK) return;

    const std::optional<platform::json::Node> payload = platform::json::Parse(*response.data);
    if (!payload) return;
    const platform::json::Node* actionMember = payload->Find("action");
    const std::string action = actionMember ? actionMember->Value() : std::string();

    if (action == "getUserData") {
        // A member of a kind the game server never sends changes nothing: the profile keeps
        // its values rather than take junk, and the log says once what was left out.
        std::string refused;
        // Gathers the names for a single line in the log: a bad position and a bad name read
        // "position, name".
        const auto refuse = [&refused](const char* member) {
            refused += refused.empty() ? member : std::string(", ") + member;
        };
        if (const platform::json::Node* userData = payload->Find("user_data")) {
            const platform::json::Node* position = payload->Find("position");
            // A missing position counts as 0 and is stored as such. A present one must be a whole
            // number from 0 up: "12" gives 12, while -1 or "abc" is refused and the former place
            // stays.
            const std::optional<std::int32_t> place =
                position ? WholeNumber(*position) : std::optional<std::int32_t>(0);
            if (place && *place >= 0) {
                currentRatingPosition = *place;
                Metrics().SetVariable("current_position", currentRatingPosition);
            } else {
                refuse("position");
            }
            const platform::json::Node* authorized = userData->Find("is_authorized");
            // The same rule as for the position: missing means 0, unreadable or negative is
            // refused.
            const std::optional<std::int32_t> signedIn =
                authorized ? WholeNumber(*authorized) : std::optional<std::int32_t>(0);
            if (signedIn && *signedIn >= 0) {
                is_authorized = *signedIn;
                Metrics().SetVariable("is_authorized", is_authorized);
            } else {
                refuse("is_authorized");
            }
            // A server that leaves the name out leaves the nickname as it is.
            if (const platform::json::Node* name = userData->Find("name")) {
                if (name->IsString() && IsNickname(name->Value())) {
                    username = name->Value();
                    Metrics().SetVariable("username", username);
                } else {
                    refuse("name");
                }
            }
        }
        if (const platform::json::Node* delivery = payload->Find("delivery")) {
            platform::log::Write("DELIVERY FOUND");
            std::optional<std::int32_t> deliveredLevel;
            std::optional<std::int32_t> deliveredKeys;
            // All four members must be readable, though only the level and the keys are used: one
            // bad member voids the whole delivery.
            try {
                deliveredLevel = DeliveryValue(*delivery, "level");
                DeliveryValue(*delivery, "skill_type");
                deliveredKeys = DeliveryValue(*delivery, "keys");
                DeliveryValue(*delivery, "skill_count");
            } catch (const std::exception&) {
                // A throw at "skill_count" comes when both values are already set; without the
                // reset they would be granted all the same.
                deliveredLevel.reset();
                deliveredKeys.reset();
            }
            // Beyond anything one grant gives: a broken or hostile server, whose keys would
            // wrap the player's count around.
            if (!deliveredLevel || !deliveredKeys || *deliveredLevel > kMaxDelivered ||
                *deliveredKeys > kMaxDelivered) {
                refuse("delivery");
                deliveredLevel.reset();
                deliveredKeys.reset();
            }
            // The delivered level replaces the old one, while delivered keys are added to those
            // held. Zero or less grants nothing and is not reported as refused.
            if (deliveredLevel && *deliveredLevel > 0) {
                level = *deliveredLevel;
                // The store is written before the event goes out, so whoever hears the event finds
                // the new level there.
                Metrics().SetVariable("level", level);
                PlayerEvent event;
                event.name = PlayerEvent::EventName::NewLevel;
                event.level = *deliveredLevel;
                Manager(&Global::EventsServer, "EventsServer").Invoke(event);
            }
            if (deliveredKeys && *deliveredKeys > 0) changeKeys(*deliveredKeys);
        } else {
            platform::log::Write("DELIVERY NOT FOUND");
        }
        // A player registered before tokens is handed one at a sync.
        if (const platform::json::Node* token = payload->Find("token")) KeepToken(*token);
        if (!refused.empty()) {
            platform::log::Line("Game server: the getUserData answer's ", refused,
                                " not as the game server sends them; the profile keeps its values");
        }
        // Comes after KeepToken, so the kept wins go out with a token handed over in this same
        // answer.
        SendUnsentWins();
    } else if (action == "registerUser") {
        if (const platform::json::Node* newId = payload->Find("id")) {
            // Only a JSON number is taken as an id; a string of digits, which WholeNumber would
            // accept, is no registration here.
            const std::optional<std::int32_t> given =
                newId->IsNumber() ? player_id::Valid(newId->AsDouble()) : std::nullopt;
            // Registering again at once would ask a faulty server for ids without end.
            if (!given) {
                platform::log::Line("registerUser answered id ", newId->Value(),
                                    ", which is no registration; trying again at the next start");
                return;
            }
            // Both the id and the token must be kept before the sync below, which reads them from
            // the store.
            id = *given;
            player_id::Store(Metrics(), id);
            if (const platform::json::Node* token = payload->Find("token")) KeepToken(*token);
            getPlayerData(false);
        }
    } else if (action == "iWinNetworkGame" || action == "iWinNetworkRound") {
        // Nothing is read from these answers themselves; the sync started here brings the values.
        getPlayerData(false);
    }
}

void PlayerData::changeKeys(std::int32_t deltaKeys) {
    platform::log::Line("GET KEYS:", deltaKeys);
    // Added in 64 bits, where two 32-bit numbers cannot overflow, then held between 0 and the
    // 32-bit maximum: 5 keys and a change of -8 leave 0.
    const std::int64_t sum = std::int64_t{StoredInt("keys")} + deltaKeys;
    Metrics().SetVariable("keys", static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                      sum, 0, std::numeric_limits<std::int32_t>::max())));
    // Read back from the store, so the field and the label show what is really kept.
    keys = StoredInt("keys");
    // Without the game's variables a chest counts as 10 keys, so 7 keys show as "7/10".
    const std::int32_t perChest = G::O && G::O->Variables ? G::O->Variables->KeysPerChest : 10;
    SetLabel(world(), "KeysValueMenu", std::to_string(keys) + "/" + std::to_string(perChest));
}

void PlayerData::changeExp(std::int32_t deltaExp) {
    Metrics().SetVariable("exp", StoredInt("exp") + deltaExp);
}

void PlayerData::updateValues() {
    DataManager& metrics = Metrics();
    id = player_id::Stored(metrics);
    level = StoredInt("level");
    keys = StoredInt("keys");
    is_authorized = StoredInt("is_authorized");
    username = metrics.GetVariable("username").text.value_or(std::string());
    currentAvatar = StoredInt("current_avatar");
    currentGadget = StoredInt("current_gadget");
    currentCover = StoredInt("current_cover");
    currentRatingPosition = StoredInt("current_position");
    // A cover or avatar of 0 means none was set. The starting value is written back as well, so
    // the next load finds it and the sync reports it.
    if (currentCover == 0) {
        currentCover = 1;
        metrics.SetVariable("current_cover", currentCover);
    }
    if (currentAvatar == 0) {
        currentAvatar = 39;
        metrics.SetVariable("current_avatar", currentAvatar);
    }
    todayWins = StoredInt("today_wins");
    todayCups = StoredInt("today_cups");
    // Without a localization manager the language part of the line stays empty.
    const std::string language =
        G::O && G::O->L10n ? std::string(LanguageName(G::O->L10n->lang())) : std::string();
    SetLabel(world(), "GameInfoString",
             "ver. " + ApplicationVersion(world()) + " / " + language +
                 "; user ID: " + std::to_string(id));
}

std::string PlayerData::Md5Sum(std::string_view strToEncrypt) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success and sets `length`, which is 16 for MD5, so the result has 32
    // characters.
    if (EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &length, EVP_md5(), nullptr) !=
        1) {
        throw std::runtime_error("MD5 is not available from OpenSSL");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3F becomes "3f".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}
