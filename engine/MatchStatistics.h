#pragma once

#include "engine/MatchEvents.h"

class DataManager;

// The player's match statistics: a new match against the standard opponent counts in GameStats'
// games of its type and a human win in its wins; a match against the strong opponent counts in the
// variables "strong_games_<type>" and "strong_wins_<type>" instead, so GameStats stays comparable
// with the results before it. Every human win counts in the variables "wins", "today_wins" and
// "last_win_date"; a computer win changes nothing here. A store that fails to write costs the
// records, never the match.
class MatchStatistics {
public:
    explicit MatchStatistics(DataManager* metrics) : metrics_(metrics) {}

    // A new match, not a resumed one.
    void OnMatchStarted(int32_t gameType, rules::OpponentKind opponent);
    // Listens to the match-ended event.
    void OnMatchEnded(const MatchOutcome& outcome);

private:
    void RecordWin(DataManager& metrics, int32_t gameType, rules::OpponentKind opponent);

    DataManager* metrics_;
};
