#include "engine/MatchStatistics.h"

#include <exception>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "util/UNIXTime.h"

void MatchStatistics::OnMatchEnded(const MatchOutcome& outcome) {
    if (!metrics_ || outcome.winner != 1) return;
    try {
        RecordWin(*metrics_, outcome.results.game_type);
    } catch (const std::exception& e) {
        platform::log::Line("Game records: ", e.what());
    }
}

void MatchStatistics::RecordWin(DataManager& metrics, int32_t gameType) {
    auto rows = metrics.FindAll<MetricsTypes::GameStats>(
        [gameType](const MetricsTypes::GameStats& g) { return g.game_type_id == gameType; });
    for (auto& row : rows) {
        row->wins += 1;
        metrics.UpdateRowData(row);
    }
    if (rows.empty()) {
        auto row = std::make_shared<MetricsTypes::GameStats>();
        row->game_type_id = gameType;
        row->games = 1;
        row->wins = 1;
        metrics.AddRowData(row);
    }

    DataVariable wins = metrics.GetVariable("wins");
    wins.number = static_cast<float>(static_cast<int32_t>(wins.number) + 1);
    metrics.SetVariable(wins);

    const Korvi::Utils::UNIXTime now = Korvi::Utils::UNIXTime::Today();
    const int32_t today = now.day() * 1000000 + now.month() * 10000 + now.year();
    // Compared as stored: a day code above 2^24 keeps only an even value in the variable's
    // float, so today's code is rounded the same way before comparing.
    const float lastWin = metrics.GetVariable("last_win_date").number;
    if (static_cast<float>(today) == lastWin) {
        DataVariable todayWins = metrics.GetVariable("today_wins");
        todayWins.number = static_cast<float>(static_cast<int32_t>(todayWins.number) + 1);
        metrics.SetVariable(todayWins);
    } else {
        metrics.SetVariable("last_win_date", today);
        metrics.SetVariable("today_wins", 1);
    }
}
