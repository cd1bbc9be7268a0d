#pragma once

#include <cstdint>

#include "engine/rules/OpponentKind.h"
#include "profile/MatchOutcome.h"

class DataManager;

// The player's match statistics: a new match against the standard opponent counts in GameStats'
// games of its type; the end of a match removes its saved game and, for a human win against the
// standard opponent, counts in GameStats' wins, all as one group of writes. A match against a
// level of the trained player counts in the variables "level_games_<type>_<level>" and
// "level_wins_<type>_<level>" instead, so GameStats stays comparable with the results before it.
// Every human win counts in the variables "wins", "today_wins" and "last_win_date". A group the
// store fails to write is kept by it and written at the next save; it never costs the match.
class MatchStatistics {
public:
    explicit MatchStatistics(DataManager* metrics) : metrics_(metrics) {}

    // A new match, not a resumed one.
    void OnMatchStarted(int32_t gameType, rules::OpponentKind opponent);
    // The records of an ended match, before anyone else hears of the end.
    void OnMatchEnded(const MatchOutcome& outcome);

    static void DeleteSavedGames(DataManager& metrics, int32_t gameType);

private:
    static void RecordWin(DataManager& metrics, int32_t gameType, rules::OpponentKind opponent);

    DataManager* metrics_;
};
