// The saved game at the end of every round, and the end of the match with its records.

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/PlayerData.h"
#include "engine/SavedGame.h"
#include "platform/core/Log.h"
#include "util/UNIXTime.h"

namespace {

void DeleteSavedGames(DataManager& metrics, int32_t type) {
    const auto rows = metrics.FindAll<MetricsTypes::SavedGames>(
        [type](const MetricsTypes::SavedGames& g) { return g.game_type == type; });
    for (const auto& row : rows)
        metrics.DeleteRowData<MetricsTypes::SavedGames>(row->id);
}

int32_t Truncated(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    return seconds >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(seconds);
}

}  // namespace

void GameController::saveGameState() {
    // A match that has ended is not saved again: it would come back as a finished position.
    if (gameOverShowed) return;
    DataManager* metrics = Metrics();
    if (!metrics) return;
    try {
        SaveGameIn(*metrics);
    } catch (const std::exception& e) {
        platform::log::Line("Saved game: ", e.what());
    }
}

void GameController::SaveGameIn(DataManager& metrics) {
    std::vector<const ChipData*> entries(chips_.begin(), chips_.end());
    const std::string text = rules::savedGameText(gameTime, diceDrops, entries);
    const int32_t type = gameTypeID;
    auto rows = metrics.FindAll<MetricsTypes::SavedGames>(
        [type](const MetricsTypes::SavedGames& g) { return g.game_type == type; });
    for (auto& row : rows) {
        row->game_data = text;
        metrics.UpdateRowData(row);
    }
    if (rows.empty()) {
        auto row = std::make_shared<MetricsTypes::SavedGames>();
        row->game_type = type;
        row->game_data = text;
        metrics.AddRowData(row);
    }
}

void GameController::checkGameOver() {
    // Every move schedules a check; once one has ended the match the later ones find it ended.
    if (gameOverShowed) return;
    int32_t n1 = 0;
    int32_t n2 = 0;
    for (const ChipController* chip : chips_) {
        if (!chip->in_game) continue;
        if (chip->color == 1) {
            ++n1;
        } else {
            ++n2;
        }
    }
    if (n1 > 0 && n2 > 0) return;

    const bool humanWon = n1 == 0;
    const int32_t winner = humanWon ? 1 : 2;
    platform::log::Line("GAME OVER! WINNER: ", winner);
    gameOverShowed = true;
    GameStatsLocal results;
    results.game_chips = humanWon ? n2 : n1;
    results.game_dices = diceDrops;
    results.game_time = Truncated(gameTime);
    results.game_type = gameTypeID;
    if (G::O && G::O->PlayerData) G::O->PlayerData->lastGameResults = results;

    if (DataManager* metrics = Metrics()) {
        // A store that fails to write costs the records, never the end of the match.
        try {
            DeleteSavedGames(*metrics, gameTypeID);
            if (humanWon) RecordWinIn(*metrics);
        } catch (const std::exception& e) {
            platform::log::Line("Game records: ", e.what());
        }
    }
    matchEnded.Raise(winner);
}

void GameController::RecordWinIn(DataManager& metrics) {
    const int32_t type = gameTypeID;
    auto rows = metrics.FindAll<MetricsTypes::GameStats>(
        [type](const MetricsTypes::GameStats& g) { return g.game_type_id == type; });
    for (auto& row : rows) {
        row->wins += 1;
        metrics.UpdateRowData(row);
    }
    if (rows.empty()) {
        auto row = std::make_shared<MetricsTypes::GameStats>();
        row->game_type_id = type;
        row->games = 1;
        row->wins = 1;
        metrics.AddRowData(row);
    }
    {
        DataVariable wins = metrics.GetVariable("wins");
        wins.number = static_cast<float>(static_cast<int32_t>(wins.number) + 1);
        metrics.SetVariable(wins);

        const Korvi::Utils::UNIXTime now = Korvi::Utils::UNIXTime::Today();
        const int32_t today = now.day() * 1000000 + now.month() * 10000 + now.year();
        // Compared as stored: a day code above 2^24 keeps only an even value in the
        // variable's float, so today's code is rounded the same way before comparing.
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
}

void GameController::netListener() {}
