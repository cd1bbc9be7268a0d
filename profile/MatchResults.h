#pragma once

#include <cstdint>
#include <memory>

#include "engine/rules/OpponentKind.h"
#include "platform/core/Event.h"
#include "profile/MatchOutcome.h"
#include "ui/KorviBehavior.h"

class DataManager;
class MatchStatistics;
struct ResponseData;

// The profile's side of a match: its start counts in the player's statistics, and its end is
// recorded there and, for a human win against the standard opponent, reported to the game server
// ("iWinLocally"). The scene hands it the match's events; it knows nothing of the match itself.
class MatchResults : public KorviBehavior {
public:
    MatchResults();
    ~MatchResults() override;

    // A new match, not a resumed one.
    void OnMatchStarted(int32_t gameType, rules::OpponentKind opponent);
    // Records the match and sends a win; a store that fails to write costs the records, never
    // the end.
    void OnMatchEnded(const MatchOutcome& outcome);

    // A win is on its way to the server: the best results wait for its answer, which cannot
    // miss that win then.
    bool winReportPending() const { return winReportPending_; }
    // The server's answer to the win report has come, whatever it says.
    platform::Event<> winReportAnswered;

private:
    // Returns whether the report was sent.
    bool ReportWin(const MatchOutcome& outcome);
    void OnWinReportAnswer(const ResponseData& response);
    DataManager* Metrics() const;

    std::unique_ptr<MatchStatistics> statistics_;
    bool winReportPending_ = false;
};
