/*
 * Shows who won a finished match, fills the table of best results from the server's answer and
 * reports which button was pressed. Open must come first: it stores the player id, match type,
 * nickname and winner, which the request, the search for the player's own row and its marking read
 * later. The request goes out from Open itself or, when awaitWinReport is set, from a later call
 * to RequestBestResults. The answer returns through a callback to OnBestResults, which fills rows
 * from the top and stops at the first one it cannot use.
 */
#include "matchscreen/GameOverWndUIE.h"

#include <algorithm>
#include <optional>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/json/Reader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"
#include "profile/RequestData.h"
#include "ui/SpritesCollection.h"
#include "ui/Transition.h"
#include "util/JSONDict.h"
#include "util/JSONList.h"
#include "util/Utils.h"

namespace {

using platform::ui::Text;

// A member's JSON text read as a value: a string's characters without quotes, a number's digits.
std::optional<platform::json::Node> MemberValue(const JSONDict::String& row, const char* name) {
    // An absent member and one whose text does not parse both come back empty, so the caller needs
    // a single test for either.
    const std::string* text = row.Find(name);
    if (!text) return std::nullopt;
    try {
        return platform::json::Parse(*text);
    } catch (const platform::json::ParseError&) {
        return std::nullopt;
    }
}

// Falls back to 0 while the metrics are not loaded, so a level label then reads "0".
int32_t NumberVariable(const char* name) {
    if (!G::O || !G::O->Metrics) return 0;
    return G::O->Metrics->GetVariable(name).WholeNumber();
}

// A null label, or one without a Text component, is skipped quietly.
void SetText(platform::SceneObject* label, const std::string& text) {
    if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->text = text;
}

// Minutes and seconds of a duration; an hour or more counts in the minutes, so 3700 s reads
// "61:40" instead of losing its hour.
std::string MinutesSeconds(int32_t seconds) {
    const auto parts = Korvi::Utils::TimeToString(seconds);
    // With no full hour the minutes part is used as it is. Otherwise the minutes are counted
    // afresh from the whole duration: 7325 s gives 7325 / 60 = 122, and parts[2] still supplies
    // the 5 seconds left over.
    const std::string minutes =
        parts[0] == "00" ? parts[1] : Korvi::Utils::FormatTime(seconds / 60);
    return minutes + ":" + parts[2];
}

}  // namespace

void GameOverWndUIE::RequestBestResults() {
    if (bestResultsAsked_) return;
    PlayerData* player = G::O ? G::O->PlayerData.Get() : nullptr;
    HTTPClient* client = G::O ? G::O->HTTPClient.Get() : nullptr;
    // Leaves before the flag is set, so a call made without a player or a client does not use up
    // the one request.
    if (!player || !client) return;
    bestResultsAsked_ = true;
    RequestData data;
    data["action"] = "getBestResults";
    // Both numbers come from Open; before it has run they are still 0.
    data["id"] = std::to_string(playerId_);
    data["game_type"] = std::to_string(gameType_);
    // The answer may come after the window has been destroyed, so the callback holds an ObjectRef
    // and tests it instead of keeping a bare pointer.
    client->SendRequest("user_data", data,
                        [ref = platform::ObjectRef<GameOverWndUIE>(this)](const ResponseData& r) {
                            if (ref) ref->OnBestResults(r);
                        });
}

void GameOverWndUIE::Open(const MatchOutcome& outcome) {
    // Winner 1 is the human player; any other value is shown as a win of the computer.
    const bool isUserWinner = outcome.winner == 1;
    isUserWinner_ = isUserWinner;
    gameType_ = outcome.results.game_type;
    if (G::O && G::O->Metrics) nickname_ = G::O->Metrics->GetVariable("username").text.value_or("");
    PlayerData* player = G::O ? G::O->PlayerData.Get() : nullptr;
    if (!player) {
        platform::log::Line("No player data!");
        // Returns before WindowUIE::Open, so a window without a profile sends no request and fills
        // no panel.
        world().Destroy(&object());
        return;
    }
    playerId_ = player->id;
    // Must stay below the assignments of gameType_ and playerId_, which the request copies into
    // its fields.
    if (!awaitWinReport) RequestBestResults();

    if (isUserWinner) {
        ShowHumanWinner();
    } else {
        ShowComputerWinner();
    }
    // The crown is looked up when the delay ends, not now, and a window without one just skips the
    // shake.
    PerformWithDelay(0.8f, [this] {
        if (platform::SceneObject* crown = GetChild("Crown"))
            StartRoutine(Transition::Shake(crown, 0.8f, -7.0f, 7.0f));
    });
    WindowUIE::Open();
}

void GameOverWndUIE::ShowHumanWinner() {
    GetChild("FireWorksMask")->SetActive(true);
    StartRoutine(Transition::Pulse(GetChild("FireWorks"), 0.9f, 0.03f, 0.03f));
    // The avatar: the player's own row, then its picture in the dictionary.
    if (G::O && G::O->Metrics && G::O->Dictionary) {
        bool owned = false, known = false;
        // Two lookups in a row: current_avatar_id finds the player's own row, and that row's
        // dict_avatar_id finds the dictionary row holding the picture. Each flag must be checked
        // before its pointer is used; when the first lookup fails, picture is null and known stays
        // false.
        const auto own = G::O->Metrics->GetRowData<MetricsTypes::avatars>(
            NumberVariable("current_avatar_id"), owned);
        const auto picture =
            owned ? G::O->Dictionary->GetRowData<DictTypes::avatars>(own->dict_avatar_id, known)
                  : nullptr;
        if (known && picture->pic) {
            // If no sprite loads, the image keeps the one it already has.
            if (auto sprite = SpritesCatalog::LoadSprite(
                    world(), std::string(SpritesCatalog::Folders::avatars) + *picture->pic))
                GetChild<platform::ui::Image>("AvatarImage")->sprite = sprite;
        }
    }
    SetText(GetChild("LevelText"), std::to_string(NumberVariable("level")));
    SetText(GetChild("WinnerName"), nickname_);
}

void GameOverWndUIE::ShowComputerWinner() {
    // The draws run in a fixed order: group, member, level. Reordering them, or adding one
    // between, changes the opponent that a given seed produces.
    platform::Random& rng = random ? *random : platform::RunRandom();
    std::optional<std::shared_ptr<DictTypes::bot_groups>> group;
    if (G::O && G::O->Dictionary)
        group =
            Korvi::Utils::GetRandom(G::O->Dictionary->GetTableData<DictTypes::bot_groups>(), rng);
    const int32_t c = rng.Range(1, 4);
    if (group && *group) {
        const DictTypes::bot_groups& g = **group;
        // The same draw selects name and picture, so they stay a pair: c = 2 takes field2 with
        // field5, and anything but 1 or 2 takes field3 with field6.
        const std::optional<std::string>& name = c == 1 ? g.field1 : (c == 2 ? g.field2 : g.field3);
        const std::optional<std::string>& pic = c == 1 ? g.field4 : (c == 2 ? g.field5 : g.field6);
        SetText(GetChild("WinnerName"), name.value_or(""));
        if (pic) {
            if (auto sprite = SpritesCatalog::LoadSprite(
                    world(), std::string(SpritesCatalog::Folders::avatars) + *pic))
                GetChild<platform::ui::Image>("AvatarImage")->sprite = sprite;
        }
    }
    SetText(GetChild("LevelText"), std::to_string(rng.Range(1, 101)));
}

void GameOverWndUIE::OnBestResults(const ResponseData& response) {
    // Set ahead of every early return, so a failed or unreadable answer also counts as having
    // arrived.
    bestResultsAnswered_ = true;
    if (response.status != RequestStatus::OK) return;
    JSONList::String list;
    try {
        list = JSONList::String(response.data);
    } catch (const platform::json::ParseError& e) {
        platform::log::Line("Best results: the answer is not JSON: ", e.what());
        return;
    }
    // Ids are compared as text, so the player's row is found whether the server sends the id as a
    // number or as a quoted string.
    const std::string ownId = std::to_string(playerId_);
    platform::SceneObject* playerRow = nullptr;
    std::string playerPosition;
    // Ten results fill seven rows; three results fill three and leave the others untouched.
    const std::size_t count = std::min<std::size_t>(list.size(), kBestRows);
    for (std::size_t i = 0; i < count; ++i) {
        JSONDict::String row;
        try {
            row = JSONDict::String(list[i]);
        } catch (const std::exception& e) {
            platform::log::Line("Best results: row ", i + 1, " is not an object: ", e.what());
            // Stopping, rather than skipping the entry, keeps the table without gaps: row n always
            // shows entry n.
            break;
        }
        const auto name = MemberValue(row, "name");
        const auto chips = MemberValue(row, "chips_left");
        const auto dices = MemberValue(row, "dice_drops");
        const auto time = MemberValue(row, "time");
        const auto id = MemberValue(row, "id");
        if (!name || !chips || !dices || !time || !id) {
            // Every member is required: the rest of the answer is not shown.
            platform::log::Line("Best results: row ", i + 1,
                                " lacks a member; the table ends there");
            break;
        }
        std::optional<platform::json::Node> position;
        const bool own = id->Value() == ownId;
        // Only the player's own row needs a position. The check comes before the row is activated,
        // so a row that fails it is never shown half filled.
        if (own && !(position = MemberValue(row, "position"))) {
            platform::log::Line("Best results: the player's row lacks \"position\"");
            break;
        }
        // Entries count from 0 and row objects from 1, so entry 0 goes to "PlayerRow1".
        platform::SceneObject* rowObject = GetChild("PlayerRow" + std::to_string(i + 1));
        rowObject->SetActive(true);
        SetText(GetChild("PlayerName", rowObject), name->Value());
        SetText(GetChild("PlayerChips", rowObject), chips->Value());
        SetText(GetChild("PlayerDices", rowObject), dices->Value());
        SetText(GetChild("PlayerTime", rowObject), MinutesSeconds(time->AsInt()));
        ++rowsShown_;
        // Marking waits until the loop is over, so it also happens when a later entry ends the
        // table early. Should the id occur twice, the last such row is marked.
        if (own) {
            playerRow = rowObject;
            playerPosition = position->Value();
        }
    }
    if (playerRow) MarkPlayerRow(*playerRow, playerPosition);
}

void GameOverWndUIE::MarkPlayerRow(platform::SceneObject& row, const std::string& position) {
    // After a loss this green panel is switched off once the player's own row has been found; if
    // the player is not in the table, it is left alone.
    if (!isUserWinner_) GetChild("WinnerPanelBgGreen")->SetActive(false);
    GetChild("PlayerRowBgGreen", &row)->SetActive(true);
    // The number shown is the position sent by the server, not the index of the row.
    SetText(GetChild("PlayerNum", &row), position);
    // The player's own nickname, with the level after it in gold, in words.
    SetText(GetChild("PlayerName", &row), nickname_ + " <color=#F2D20B>" +
                                              Localized("level", "Level") + " " +
                                              std::to_string(NumberVariable("level")) + "</color>");
    // Replaces the name OnBestResults has just written, so this method has to run after the row is
    // filled.
    GetChild<Text>("PlayerName", &row)->color = Korvi::Utils::ColorHexToRGB("#F5F1E9");
    for (const char* name : {"PlayerChips", "PlayerDices", "PlayerTime"})
        GetChild<Text>(name, &row)->color = Korvi::Utils::ColorHexToRGB("#F4DDB5");
}

void GameOverWndUIE::OnButtonPress(platform::SceneObject* button) {
    // A second tap during the closing fade would answer twice.
    if (pressed_ || !button) return;
    // Set before the event is raised, so a press that arrives while listeners are running is
    // refused too.
    pressed_ = true;
    if (button->name() == "LeftButton") {
        pressButtonEvent.Raise(ButtonTag::Exit);
    } else if (button->name() == "RightButton") {
        pressButtonEvent.Raise(ButtonTag::NewGame);
    }
    // A button with any other name raises no event but still closes the window.
    Close();
}
