/*
 * Fills the panel's three labels once, at start, from the player's stored counters and the
 * dictionary's level table. G::O, its Metrics and its Dictionary are used unchecked, so they must
 * exist by then; a label reference left unset is skipped.
 */
#include "profile/WinsPanelUIE.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "platform/ui/Text.h"
#include "profile/Progression.h"
#include "util/UNIXTime.h"

void WinsPanelUIE::OnStart() {
    DataManager& metrics = *G::O->Metrics;
    const std::int32_t wins = progression::Number(metrics, "wins");
    const std::int32_t today = progression::DayCode(Korvi::Utils::UNIXTime::Today());
    // The count of an earlier day shows as 0 and stays stored until the next win resets it.
    const std::int32_t todayWins =
        progression::IsWinDay(metrics, today) ? progression::Number(metrics, "today_wins") : 0;
    // The remainder is worked out from the all-time total, not from today's wins.
    const std::int32_t levelWins =
        progression::WinsToNextLevel(G::O->Dictionary->GetTableData<DictTypes::levels>(), wins);
    if (auto* t = todayWinsText.Get()) t->text = std::to_string(todayWins);
    if (auto* t = levelWinsText.Get()) t->text = std::to_string(levelWins);
    if (auto* t = totalWinsText.Get()) t->text = std::to_string(wins);
}
