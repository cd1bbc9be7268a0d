// The saved game at the end of every round, and the end of the match with its records.

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/MatchStatistics.h"
#include "engine/rules/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "profile/HTTPClient.h"
#include "profile/PlayerData.h"
#include "profile/RequestData.h"
#include "util/Utils.h"

namespace {

int32_t Truncated(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    return seconds >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(seconds);
}

}  // namespace

void GameController::saveGameState() {
    // A match that has ended is not saved again: it would come back as a finished position.
    if (gameOverShowed_) return;
    DataManager* metrics = Metrics();
    if (!metrics) return;
    std::vector<const ChipData*> entries(chips_.begin(), chips_.end());
    rules::SavedExtras extras;
    extras.roundThrow = roundThrow_;
    // Only the strong opponent is written down: a match against the standard one saves the
    // plain text it always has.
    if (opponent_ != rules::OpponentKind::Standard)
        extras.opponent = std::string(rules::opponentName(opponent_));
    // With the round's throw, the throws counted are those before it: it is played again.
    const int32_t drops = roundThrow_ ? dropsAtRoundStart_ : diceDrops_;
    const std::string text = rules::savedGameText(gameTime_, drops, entries, extras);
    const int32_t type = match_.gameTypeID;
    // Kept by the store until written; a newer position of the same type replaces a kept one.
    metrics->Record("SavedGames " + std::to_string(type),
                    [metrics, type, text] { WriteSavedGame(*metrics, type, text); });
}

void GameController::WriteSavedGame(DataManager& metrics, int32_t type, const std::string& text) {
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
    if (gameOverShowed_) return;
    const int32_t winner = rules::winner(match_);
    if (winner == 0) return;

    platform::log::Line("GAME OVER! WINNER: ", winner);
    gameOverShowed_ = true;
    MatchOutcome outcome;
    outcome.winner = winner;
    outcome.results.game_chips = rules::checkersInGame(match_, rules::opponentOf(winner));
    outcome.results.game_dices = diceDrops_;
    outcome.results.game_time = Truncated(gameTime_);
    outcome.results.game_type = match_.gameTypeID;
    outcome.opponent = opponent_;
    if (G::O && G::O->PlayerData) G::O->PlayerData->lastGameResults = outcome.results;

    // A store that fails to write costs the records, never the end.
    if (statistics_) statistics_->OnMatchEnded(outcome);
    // The ratings compare wins against the standard opponent only.
    const bool reported =
        winner == 1 && opponent_ == rules::OpponentKind::Standard && ReportWin(outcome.results);
    OpenResultWindow(winner == 1, reported);
    SetPhase(MatchPhase::GameOver);
    matchEnded.Raise(outcome);
}

bool GameController::ReportWin(const GameStatsLocal& results) {
    if (!G::O || !G::O->HTTPClient || !G::O->PlayerData) return false;
    RequestData data;
    data["action"] = "iWinLocally";
    data["id"] = std::to_string(G::O->PlayerData->id);
    data["game_type"] = std::to_string(results.game_type);
    // The game time with its fraction, written as the device writes numbers.
    data["game_time"] =
        Korvi::Utils::FormatDecimal(gameTime_, platform::device::LocaleDecimalSeparator());
    data["game_dices"] = std::to_string(results.game_dices);
    data["game_chips"] = std::to_string(results.game_chips);
    // The profile keeps the win until the server has it, and sends it with the player's token.
    return G::O->PlayerData->SendWin(
        std::move(data),
        [ref = platform::ObjectRef<GameController>(this)](const ResponseData& response) {
            if (ref) ref->netListener(response);
        });
}

void GameController::netListener(const ResponseData&) {
    // The win is already counted on the device; whatever the answer, the best results may now
    // be asked for: a win the server has stored shows in them.
    if (GameOverWndUIE* window = resultWindow_.Get()) window->RequestBestResults();
}

void GameController::DeleteSavedGamesOfType() {
    DataManager* metrics = Metrics();
    if (!metrics) return;
    try {
        MatchStatistics::DeleteSavedGames(*metrics, match_.gameTypeID);
    } catch (const std::exception& e) {
        platform::log::Line("Game records: ", e.what());
    }
}
