#include "profile/MatchStatistics.h"

#include <limits>
#include <string>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "profile/Progression.h"
#include "util/UNIXTime.h"

namespace {

// A counter stops at the largest 32-bit value instead of wrapping to a negative one.
int32_t Added(int32_t counter, int32_t more) {
    const int64_t sum = int64_t{counter} + more;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(sum);
}

// Adds to the games and wins of every GameStats row of the type, or adds the row.
void CountInGameStats(DataManager& metrics, int32_t gameType, int32_t games, int32_t wins) {
    auto rows = metrics.FindAll<MetricsTypes::GameStats>(
        [gameType](const MetricsTypes::GameStats& g) { return g.game_type_id == gameType; });
    for (auto& row : rows) {
        row->games = Added(row->games, games);
        row->wins = Added(row->wins, wins);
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
    v.number = static_cast<float>(Added(v.WholeNumber(), amount));
    metrics.SetVariable(v);
}

// The counters of a match against a level of the trained player, per game type and level.
void CountLevel(DataManager& metrics, int32_t gameType, rules::OpponentKind opponent, int32_t games,
                int32_t wins) {
    const std::string key =
        std::to_string(gameType) + "_" + std::to_string(rules::opponentLevel(opponent));
    if (games) AddToVariable(metrics, "level_games_" + key, games);
    if (wins) AddToVariable(metrics, "level_wins_" + key, wins);
}

}  // namespace

void MatchStatistics::OnMatchStarted(int32_t gameType, rules::OpponentKind opponent) {
    if (!metrics_) return;
    metrics_->Record({}, [metrics = metrics_, gameType, opponent] {
        if (opponent != rules::OpponentKind::Standard) {
            CountLevel(*metrics, gameType, opponent, 1, 0);
        } else {
            CountInGameStats(*metrics, gameType, 1, 0);
        }
    });
}

void MatchStatistics::OnMatchEnded(const MatchOutcome& outcome) {
    if (!metrics_) return;
    // One group: a crash or a failed write between the removal of the saved game and the
    // counts would lose the match, or count it in one place and not the other.
    metrics_->Record({}, [metrics = metrics_, type = outcome.results.game_type,
                          won = outcome.winner == 1, opponent = outcome.opponent] {
        DeleteSavedGames(*metrics, type);
        if (won) RecordWin(*metrics, type, opponent);
    });
}

void MatchStatistics::DeleteSavedGames(DataManager& metrics, int32_t gameType) {
    const auto rows = metrics.FindAll<MetricsTypes::SavedGames>(
        [gameType](const MetricsTypes::SavedGames& g) { return g.game_type == gameType; });
    for (const auto& row : rows)
        metrics.DeleteRowData<MetricsTypes::SavedGames>(row->id);
}

void MatchStatistics::RecordWin(DataManager& metrics, int32_t gameType,
                                rules::OpponentKind opponent) {
    if (opponent != rules::OpponentKind::Standard) {
        CountLevel(metrics, gameType, opponent, 0, 1);
    } else {
        // A win without a counted start (a match resumed from an older store) counts as one game.
        CountInGameStats(metrics, gameType, 0, 1);
    }

    DataVariable wins = metrics.GetVariable("wins");
    wins.number = DataVariable::CountedUp(wins.number);
    metrics.SetVariable(wins);

    const int32_t today = progression::DayCode(Korvi::Utils::UNIXTime::Today());
    if (progression::IsWinDay(metrics, today)) {
        DataVariable todayWins = metrics.GetVariable("today_wins");
        todayWins.number = DataVariable::CountedUp(todayWins.number);
        metrics.SetVariable(todayWins);
    } else {
        progression::StoreWinDay(metrics, today);
        metrics.SetVariable("today_wins", 1);
    }
}
