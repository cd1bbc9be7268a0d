#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "profile/RatingRows.h"
#include "profile/ResponseData.h"
#include "ui/SpritesCollection.h"
#include "ui/WindowUIE.h"

class KorviObject;

// The ratings window: a tab per period (1 day, 2 week, 3 month, 4 all time) over views
// "View1".."View4", each with its table "RatingTable" (rows made from `rowTemplate` under its
// "Content"), the player's own row "UserPanel" beside it and its backdrop "ViewBackgroud" + the
// tab's number. Above the day's table, "LeaderBoard" shows the day's leader and counts down to
// the end of the day, when the window closes. A table is built once, when both its data and its
// tab are there.
class RatingsWndUIE : public WindowUIE {
public:
    platform::ObjectRef<SpritesCollection> tabsSprites;
    // The registered template of one row.
    std::string rowTemplate = "RatingRow";
    // The row number's colour for the first three places: gold, silver, bronze.
    std::map<std::string, std::string> posesColors{
        {"1", "#FFC101"}, {"2", "#A0C5D4"}, {"3", "#A6410D"}};
    std::int32_t rowsNumberLimit = 30;
    std::int32_t currentTabID = 0;
    platform::ObjectRef<KorviObject> currentTable;
    // Index 0 holds none; 1.. the period tables in the order the answer lists them.
    std::vector<std::optional<std::vector<RatingRow>>> ratingsData;
    // Per tab 0..4, the player's own row once found.
    std::vector<std::optional<RatingRow>> userData;
    std::array<bool, 5> loadedTables{};
    // Seconds to the end of the period; counts down once the day's table is built.
    std::int32_t time_left = 0;

    // Sends getLeaderboards; OnRatingsData handles the answer.
    void DownloadRatingsData();
    void OnRatingsData(const ResponseData& response);
    // The tab bar's switch listener.
    void OnTabClicked(std::int32_t tabID, KorviObject* tabView);
    // Builds the rows of one tab, once.
    void ShowTable(std::int32_t tabelID, KorviObject* table);
    // Fills one row; false, with the row left as it was, when the data cannot be shown.
    bool UpdateRow(platform::SceneObject* row, const RatingRow& data);
    // Shows or hides the player's row and gives the table and its backdrop the room left.
    void UpdateUserRow(std::int32_t tabelID, platform::SceneObject* userRow);
    // The day's leader, its fades and pulse, and the countdown.
    void UpdateLeaderBoard(const RatingRow& leaderData);

    // Whether the getLeaderboards answer has come (whatever its status).
    bool ratingsAnswered() const { return ratingsAnswered_; }

    // Sizes (width, height) of a tab's backdrop and table with and without the player's row.
    static constexpr float kBackdropWidth = 1156.0f;
    static constexpr float kBackdropHeightWithUser = 1156.0f;
    static constexpr float kBackdropHeight = 1320.0f;
    static constexpr float kTableWidth = 923.0f;
    // Tab 1 holds the leader board as well.
    static constexpr float kDayTableHeightWithUser = 376.0f;
    static constexpr float kDayTableHeight = 475.0f;
    static constexpr float kTableHeightWithUser = 609.0f;
    static constexpr float kTableHeight = 704.0f;

protected:
    void OnStart() override;

private:
    bool ratingsAnswered_ = false;
    void ShowTimer();
    // Shows time_left and counts it down once a second to the end of the period.
    void StartCountdown();
    void CountdownStep(std::int32_t n);
};
