#include "engine/MatchStatistics.h"

#include <exception>
#include <string>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "util/UNIXTime.h"

namespace {

// Adds to the games and wins of every GameStats row of the type, or adds the row.
void CountInGameStats(DataManager& metrics, int32_t gameType, int32_t games, int32_t wins) {
    auto rows = metrics.FindAll<MetricsTypes::GameStats>(
        [gameType](const MetricsTypes::GameStats& g) { return g.game_type_id == gameType; });
    for (auto& row : rows) {
        row->games += games;
        row->wins += wins;
        metrics.UpdateRowData(row);
    }
    if (rows.empty()) {
        auto row = std::make_shared<MetricsTypes::GameStats>();
        row->game_type_id = gameType;
        row->games = 1;
        row->wins = wins;
        metrics.AddRowData(row);
    }
}

void AddToVariable(DataManager& metrics, const std::string& name, int32_t amount) {
    DataVariable v = metrics.GetVariable(name);
    v.number = static_cast<float>(static_cast<int32_t>(v.number) + amount);
    metrics.SetVariable(v);
}

// The counters of a match against the strong opponent, per game type.
void CountStrong(DataManager& metrics, int32_t gameType, int32_t games, int32_t wins) {
    const std::string type = std::to_string(gameType);
    if (games) AddToVariable(metrics, "strong_games_" + type, games);
    if (wins) AddToVariable(metrics, "strong_wins_" + type, wins);
}

}  // namespace

void MatchStatistics::OnMatchStarted(int32_t gameType, rules::OpponentKind opponent) {
    if (!metrics_) return;
    try {
        if (opponent == rules::OpponentKind::Strong) {
            CountStrong(*metrics_, gameType, 1, 0);
        } else {
            CountInGameStats(*metrics_, gameType, 1, 0);
        }
    } catch (const std::exception& e) {
        platform::log::Line("Game records: ", e.what());
    }
}

void MatchStatistics::OnMatchEnded(const MatchOutcome& outcome) {
    if (!metrics_ || outcome.winner != 1) return;
    try {
        RecordWin(*metrics_, outcome.results.game_type, outcome.opponent);
    } catch (const std::exception& e) {
        platform::log::Line("Game records: ", e.what());
    }
}

void MatchStatistics::RecordWin(DataManager& metrics, int32_t gameType,
                                rules::OpponentKind opponent) {
    if (opponent == rules::OpponentKind::Strong) {
        CountStrong(metrics, gameType, 0, 1);
    } else {
        // A win without a counted start (a match resumed from an older store) counts as one game.
        CountInGameStats(metrics, gameType, 0, 1);
    }
    AddToVariable(metrics, "wins", 1);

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
