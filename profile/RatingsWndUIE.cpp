/*
 * Requests the rating tables, stores them by tab number and builds a tab's rows when both its data
 * and its view are known. The answer and the tab click may come in either order: OnRatingsData and
 * OnTabClicked both end in ShowTable, which returns quietly while something is lacking and after
 * the tab is built. ShowTable finds the player's own row on its way through the data, and
 * UpdateUserRow then sizes the table around it. Building tab 1 also starts the countdown, whose
 * last step closes the window.
 */
#include "profile/RatingsWndUIE.h"

#include <charconv>
#include <exception>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/json/Reader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/KorviObject.h"
#include "ui/Transition.h"
#include "util/Utils.h"

namespace {

using platform::SceneObject;
using platform::ui::Text;

bool IsPeriod(std::string_view name) {
    return name == "day" || name == "week" || name == "month" || name == "total";
}

// The whole text as a decimal integer, or none.
std::optional<std::int32_t> DecimalInt(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

Text* LabelIn(SceneObject* parent, const std::string& name) {
    SceneObject* o = KorviBehavior::GetChild(name, parent);
    return o ? o->GetComponent<Text>() : nullptr;
}

platform::ui::Image* ImageIn(SceneObject* parent, const std::string& name) {
    SceneObject* o = KorviBehavior::GetChild(name, parent);
    return o ? o->GetComponent<platform::ui::Image>() : nullptr;
}

void Resize(SceneObject* o, float width, float height) {
    if (auto* rect = o ? o->GetComponent<platform::ui::RectTransform>() : nullptr)
        rect->SetSize({width, height});
}

}  // namespace

void RatingsWndUIE::OnStart() {
    Initialize();
    // Takes up index 0, so that the first period table appended lands at index 1, the number of
    // its tab.
    ratingsData.emplace_back(std::nullopt);
    // Five entries match loadedTables, so a tab number that ShowTable accepts, 1 to 4, is a valid
    // index here too.
    userData.assign(5, std::nullopt);
    DownloadRatingsData();
}

void RatingsWndUIE::DownloadRatingsData() {
    // The listener holds an ObjectRef and tests it, because the answer can come after the window
    // is gone.
    ratings::SendLeaderboardsRequest(
        [ref = platform::ObjectRef<RatingsWndUIE>(this)](const ResponseData& response) {
            if (ref) ref->OnRatingsData(response);
        });
}

void RatingsWndUIE::OnRatingsData(const ResponseData& response) {
    // Set before the status is looked at, so a failed request counts as answered as well.
    ratingsAnswered_ = true;
    if (response.status != RequestStatus::OK) return;
    RatingRow payload;
    try {
        payload = RatingRow(response.data);
    } catch (const std::exception& e) {
        platform::log::Line("Ratings: the answer cannot be read: ", e.what());
        return;
    }
    for (const auto& [name, text] : payload) {
        if (name == "time_left") {
            const auto seconds = DecimalInt(text);
            // The member's JSON text is read directly, so 3600 is accepted, while a quoted "3600"
            // or 3600.5 ends the reading of the answer.
            if (!seconds) {
                platform::log::Line("Ratings: \"time_left\" ", text, " is not a whole number");
                return;
            }
            time_left = *seconds;
            continue;
        }
        if (name == "action") continue;
        print(name);
        std::optional<platform::json::Node> table;
        try {
            table = platform::json::Parse(text);
        } catch (const platform::json::ParseError&) {
        }
        if (!table || !table->IsArray()) {
            // The tables read so far stay for the tabs; the shown one is not built.
            platform::log::Line("Ratings: \"", name, "\" is not a list of rows");
            return;
        }
        std::vector<RatingRow> rows;
        rows.reserve(table->Count());
        // The rows are collected in a local list first, so an unreadable row drops its whole table
        // and ratingsData never holds part of one.
        try {
            for (const platform::json::Node& element : *table->AsArray())
                rows.emplace_back(element.ToJSON());
        } catch (const std::exception& e) {
            platform::log::Line("Ratings: a row of \"", name, "\" cannot be read: ", e.what());
            return;
        }
        // Position decides the tab, not the name: day, week, month and total in this order get
        // indexes 1, 2, 3 and 4. A list under another name must still be readable, but is not kept
        // and takes up no index.
        if (IsPeriod(name)) ratingsData.emplace_back(std::move(rows));
    }
    // Serves a tab that was opened before the answer came. It runs after the loop, so time_left is
    // set by then wherever the answer lists it.
    if (KorviObject* table = currentTable.Get()) ShowTable(currentTabID, table);
}

void RatingsWndUIE::OnTabClicked(std::int32_t tabID, KorviObject* tabView) {
    if (tabID == currentTabID || !tabView) return;
    // Both fields are set before ShowTable, since UpdateUserRow resizes currentTable, and
    // OnRatingsData uses the pair if the data is still to come.
    currentTabID = tabID;
    currentTable = GetKorviChild("RatingTable", tabView);
    if (KorviObject* table = currentTable.Get()) ShowTable(tabID, table);
}

void RatingsWndUIE::ShowTable(std::int32_t tabelID, KorviObject* table) {
    // Lets through 1 to 4. Tab 0, the value before the first click, has no table.
    if (tabelID < 1 || tabelID >= static_cast<std::int32_t>(loadedTables.size())) return;
    if (loadedTables[static_cast<std::size_t>(tabelID)]) return;
    // Before the answer ratingsData has size 1, so tab 1 stops here without being marked as
    // loaded, and OnRatingsData can build it later.
    if (tabelID >= static_cast<std::int32_t>(ratingsData.size())) return;
    const auto& data = ratingsData[static_cast<std::size_t>(tabelID)];
    if (!data || !table) return;
    SceneObject* content = GetChild("Content", &table->object());
    if (!content) {
        platform::log::Line("Ratings: the table has no \"Content\"");
        return;
    }
    const std::int32_t player = ratings::StoredPlayerId();
    std::int32_t i = 0;
    for (const RatingRow& d : *data) {
        // Rows past the limit are not drawn but still searched for the player: with a limit of 30,
        // a player in the 46th row gets the user row without a line in the table.
        if (i < rowsNumberLimit) {
            if (auto fault = ratings::RowFault(d)) {
                platform::log::Line("Ratings: row ", i + 1, " of table ", tabelID, ": ", *fault,
                                    "; the table ends there");
                return;
            }
            UpdateRow(world().Instantiate(rowTemplate, content), d);
        } else if (!d.ContainsKey("id")) {
            platform::log::Line("Ratings: row ", i + 1, " of table ", tabelID,
                                " has no \"id\"; the table ends there");
            return;
        }
        if (ratings::IsPlayersRow(d, player)) userData[static_cast<std::size_t>(tabelID)] = d;
        ++i;
    }
    loadedTables[static_cast<std::size_t>(tabelID)] = true;
    // Comes after the loop, which is what fills userData for this tab.
    UpdateUserRow(tabelID, GetChild("UserPanel", table->object().parent()));
    if (SceneObject* empty = GetChild("EmptyTableText", table->object().parent()))
        empty->SetActive(data->empty());
    if (tabelID != 1) return;
    // An empty day leaves the board as the template has it; the day still ends on time.
    if (data->empty()) {
        StartCountdown();
    } else {
        UpdateLeaderBoard(data->front());
    }
}

bool RatingsWndUIE::UpdateRow(SceneObject* row, const RatingRow& data) {
    // Tested here too, because a player's row from past rowsNumberLimit has only had its "id"
    // looked for in ShowTable.
    if (!row || ratings::RowFault(data)) return false;
    const std::string& id = data.at("id");
    Text* number = LabelIn(row, "RowNumber");
    ratings::SetLabel(number, id);
    // The key is the JSON text of "id", so the number 1 finds "1" in the map. Other places keep
    // the template's colour.
    const auto it = posesColors.find(id);
    if (number && it != posesColors.end()) number->color = Korvi::Utils::ColorHexToRGB(it->second);
    const std::pair<const char*, const char*> labels[] = {
        {"PlayerName", "username"},          {"LevelNumber", "level"},
        {"SingleWinsNumber", "wins_single"}, {"OnlineWinsNumber", "wins_net"},
        {"QuestsNumber", "quest"},           {"TotalNumber", "points"},
    };
    // The dereference relies on RowFault above: each member named here is in kRowMembers, so Shown
    // has a value.
    for (const auto& [label, member] : labels)
        ratings::SetLabel(LabelIn(row, label), *ratings::Shown(data, member));
    ratings::ShowAvatar(world(), ImageIn(row, "Avatar"), *ratings::Shown(data, "avatar"));
    return true;
}

void RatingsWndUIE::UpdateUserRow(std::int32_t tabelID, SceneObject* userRow) {
    const auto& own = userData[static_cast<std::size_t>(tabelID)];
    const bool found = own.has_value();
    if (userRow) {
        userRow->SetActive(found);
        if (found) UpdateRow(userRow, *own);
    }
    const std::string backdrop = "ViewBackgroud" + std::to_string(tabelID);
    if (children().ContainsKey(backdrop)) {
        Resize(&children().at(backdrop)->object(), kBackdropWidth,
               found ? kBackdropHeightWithUser : kBackdropHeight);
    }
    // The player's row takes its room from the table: on tab 1 the height drops from 475 to 376,
    // on the others from 704 to 609.
    const float height = tabelID == 1 ? (found ? kDayTableHeightWithUser : kDayTableHeight)
                                      : (found ? kTableHeightWithUser : kTableHeight);
    if (KorviObject* table = currentTable.Get()) Resize(&table->object(), kTableWidth, height);
}

void RatingsWndUIE::UpdateLeaderBoard(const RatingRow& leaderData) {
    for (const auto& [name, text] : leaderData)
        print(name, text);
    SceneObject* board = GetChild("LeaderBoard");
    // An absent member becomes an empty text, which clears a label but leaves the avatar image as
    // it was.
    ratings::ShowAvatar(world(), ImageIn(board, "AvatarImage"),
                        ratings::Shown(leaderData, "avatar").value_or(""));
    ratings::SetLabel(LabelIn(board, "LevelText"),
                      ratings::Shown(leaderData, "level").value_or(""));
    ratings::SetLabel(LabelIn(board, "UserName"),
                      ratings::Shown(leaderData, "username").value_or(""));
    for (const char* group : {"Level", "Cup", "UserIcon", "UserName"}) {
        SceneObject* o = GetChild(group, board);
        if (auto* canvas = o ? o->GetComponent<platform::ui::CanvasGroup>() : nullptr)
            StartRoutine(Transition::FadeIn(canvas, 0.3f));
    }
    if (SceneObject* avatar = GetChild("Avatar", board))
        StartRoutine(Transition::Pulse(avatar, 0.7f, 0.05f, 0.05f));
    // Started from here when the day has a leader; ShowTable starts it itself for an empty day. As
    // a tab is built once, one countdown runs.
    StartCountdown();
}

void RatingsWndUIE::StartCountdown() {
    ShowTimer();
    // A count below 1 would repeat without end.
    if (time_left > 0)
        PerformWithDelay(
            1.0f, [this](std::int32_t n) { CountdownStep(n); }, time_left);
}

void RatingsWndUIE::ShowTimer() {
    const auto parts = Korvi::Utils::TimeToString(time_left);
    // From 60 seconds up the two labels take the first two parts of the time, below that the last
    // two, so the final minute is shown in its smaller units.
    const bool hours = time_left >= 60;
    ratings::SetLabel(GetChild<Text>("TimerTimeHours"), hours ? parts[0] : parts[1]);
    ratings::SetLabel(GetChild<Text>("TimerTimeMinutes"), hours ? parts[1] : parts[2]);
}

void RatingsWndUIE::CountdownStep(std::int32_t n) {
    // Counted down before it is shown: a time_left of 3 gives steps showing 2, 1 and 0, and the
    // step that reaches 0 closes the window.
    --time_left;
    ShowTimer();
    // The separator blinks once a second.
    ratings::SetLabel(GetChild<Text>("TimerTime"), n % 2 == 1 ? "" : ":");
    if (time_left == 0) Close();
}
