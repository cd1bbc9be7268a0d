#pragma once

#include "engine/MatchEvents.h"

class DataManager;

// The player's win statistics: listens to the end of every match and counts a human win in
// GameStats and in the variables "wins", "today_wins" and "last_win_date". A computer win
// changes nothing here. A store that fails to write costs the records, never the match.
class MatchStatistics {
public:
    explicit MatchStatistics(DataManager* metrics) : metrics_(metrics) {}

    void OnMatchEnded(const MatchOutcome& outcome);

private:
    void RecordWin(DataManager& metrics, int32_t gameType);

    DataManager* metrics_;
};
