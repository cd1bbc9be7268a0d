#include "profile/MatchResults.h"

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "profile/HTTPClient.h"
#include "profile/MatchStatistics.h"
#include "profile/PlayerData.h"
#include "profile/RequestData.h"
#include "profile/ResponseData.h"
#include "util/Utils.h"

MatchResults::MatchResults() = default;
MatchResults::~MatchResults() = default;

DataManager* MatchResults::Metrics() const {
    if (!G::O) return nullptr;
    return G::O->Metrics.Get();
}

void MatchResults::OnMatchStarted(int32_t gameType, rules::OpponentKind opponent) {
    MatchStatistics(Metrics()).OnMatchStarted(gameType, opponent);
}

void MatchResults::OnMatchEnded(const MatchOutcome& outcome) {
    if (outcome.fromPosition) return;
    MatchStatistics(Metrics()).OnMatchEnded(outcome);
    // The ratings compare wins against the standard opponent only.
    if (outcome.winner == 1 && outcome.opponent == rules::OpponentKind::Standard)
        winReportPending_ = ReportWin(outcome);
}

bool MatchResults::ReportWin(const MatchOutcome& outcome) {
    if (!G::O || !G::O->HTTPClient || !G::O->PlayerData) return false;
    RequestData data;
    data["action"] = "iWinLocally";
    data["id"] = std::to_string(G::O->PlayerData->id);
    data["game_type"] = std::to_string(outcome.results.game_type);
    // The game time with its fraction, written as the device writes numbers.
    data["game_time"] =
        Korvi::Utils::FormatDecimal(outcome.gameTime, platform::device::LocaleDecimalSeparator());
    data["game_dices"] = std::to_string(outcome.results.game_dices);
    data["game_chips"] = std::to_string(outcome.results.game_chips);
    // The profile keeps the win until the server has it, and sends it with the player's token.
    return G::O->PlayerData->SendWin(
        std::move(data),
        [ref = platform::ObjectRef<MatchResults>(this)](const ResponseData& response) {
            if (ref) ref->OnWinReportAnswer(response);
        });
}

void MatchResults::OnWinReportAnswer(const ResponseData&) {
    // The win is already counted on the device; whatever the answer, the best results may now
    // be asked for: a win the server has stored shows in them.
    winReportPending_ = false;
    winReportAnswered.Raise();
}
