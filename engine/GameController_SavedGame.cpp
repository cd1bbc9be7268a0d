// The saved game at the end of every round, and the end of the match with its records.

#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/MatchRecorder.h"
#include "engine/rules/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "profile/MatchStatistics.h"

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
    // A match from a given position is not the player's own: its saved game stays as it was.
    if (positionRun_) {
        if (metrics && recorder_) {
            if (auto record = recorder_->RoundWrites())
                metrics->Record("MatchRecord round", [metrics, record] { record(*metrics); });
        }
        return;
    }
    if (!metrics) return;
    std::vector<const ChipData*> entries;
    for (const ChipData& chip : records_)
        entries.push_back(&chip);
    rules::SavedExtras extras;
    extras.roundThrow = roundThrow_;
    // Only a level is written down: a match against the standard opponent saves the plain text
    // it always has.
    if (opponent_ != rules::OpponentKind::Standard)
        extras.opponent = std::string(rules::opponentName(opponent_));
    // With the round's throw, the throws counted are those before it: it is played again.
    const int32_t drops = roundThrow_ ? dropsAtRoundStart_ : diceDrops_;
    const std::string text = rules::savedGameText(gameTime_, drops, entries, extras);
    const int32_t type = match_.gameTypeID;
    // Kept by the store until written; a newer position of the same type replaces a kept one.
    // The record of the match goes in the same group: the two never tell different rounds.
    auto record = recorder_ ? recorder_->RoundWrites() : std::function<void(DataManager&)>{};
    metrics->Record("SavedGames " + std::to_string(type), [metrics, type, text, record] {
        WriteSavedGame(*metrics, type, text);
        if (record) record(*metrics);
    });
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
    outcome.gameTime = gameTime_;
    outcome.opponent = opponent_;
    outcome.fromPosition = positionRun_.has_value();
    SetPhase(MatchPhase::GameOver);
    // What the end of a match writes (the counts, the match's record, the dice tally, the win
    // kept for the server) reaches the file in one commit, and all of it or none.
    {
        DataManager::Gathering together(Metrics());
        matchEnded.Raise(outcome);
    }
    matchWritten.Raise(outcome);
}

void GameController::LeaveTo(const std::string& sceneName) {
    if (sceneLoad) {
        sceneLoad(sceneName);
    } else if (world().HasScene(sceneName)) {
        world().LoadScene(sceneName);
    } else {
        platform::log::Line("No scene \"", sceneName, "\" to go to");
    }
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
