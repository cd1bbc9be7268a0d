#pragma once

#include "engine/MatchEvents.h"

class DataManager;

// The player's match statistics: a new match counts in GameStats' games of its type; a human
// win counts in its wins and in the variables "wins", "today_wins" and "last_win_date"; a
// computer win changes nothing here. A store that fails to write costs the records, never the
// match.
class MatchStatistics {
public:
    explicit MatchStatistics(DataManager* metrics) : metrics_(metrics) {}

    // A new match, not a resumed one.
    void OnMatchStarted(int32_t gameType);
    // Listens to the match-ended event.
    void OnMatchEnded(const MatchOutcome& outcome);

private:
    void RecordWin(DataManager& metrics, int32_t gameType);

    DataManager* metrics_;
};
