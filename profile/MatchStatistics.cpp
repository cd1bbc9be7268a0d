#include "profile/MatchStatistics.h"

#include <limits>
#include <string>

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "profile/Progression.h"
#include "util/UNIXTime.h"

namespace {

constexpr int32_t kMaxRowCount = std::numeric_limits<int32_t>::max();

// Adds to the games and wins of every GameStats row of the type, or adds the row.
void CountInGameStats(DataManager& metrics, int32_t gameType, int32_t games, int32_t wins) {
    auto rows = metrics.FindAll<MetricsTypes::GameStats>(
        [gameType](const MetricsTypes::GameStats& g) { return g.game_type_id == gameType; });
    for (auto& row : rows) {
        row->games = DataVariable::AddedCount(row->games, games, kMaxRowCount);
        row->wins = DataVariable::AddedCount(row->wins, wins, kMaxRowCount);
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

// The counters of a match against a level of the trained player, per game type and level.
void CountLevel(DataManager& metrics, int32_t gameType, rules::OpponentKind opponent, int32_t games,
                int32_t wins) {
    const std::string key =
        std::to_string(gameType) + "_" + std::to_string(rules::opponentLevel(opponent));
    if (games) metrics.AddToCount("level_games_" + key, games);
    if (wins) metrics.AddToCount("level_wins_" + key, wins);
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

    metrics.AddToCount("wins", 1);

    const int32_t today = progression::DayCode(Korvi::Utils::UNIXTime::Today());
    if (progression::IsWinDay(metrics, today)) {
        metrics.AddToCount("today_wins", 1);
    } else {
        progression::StoreWinDay(metrics, today);
        metrics.SetVariable("today_wins", 1);
    }
}
