/*
 * Collects throws in memory and merges them into the stored tally at a few chosen moments. Event
 * handlers registered in OnStart fill pending_ or call Flush, which reads the stored counts, adds
 * the pending ones and writes the sum back. Without a controller nothing is subscribed, and
 * pending_ stays empty.
 */
#include "engine/DiceRecord.h"

#include <exception>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "engine/GameController.h"
#include "platform/core/Log.h"

DiceTally DiceRecord::Stored() {
    if (!G::O || !G::O->Metrics) return {};
    try {
        const auto text = G::O->Metrics->GetVariable(kVariable).text;
        if (text && !text->empty()) {
            if (auto tally = DiceTally::FromText(*text)) return *tally;
            platform::log::Line("Dice statistics: the stored counts are unreadable; counting anew");
        }
    } catch (const std::exception& e) {
        platform::log::Line("Dice statistics: ", e.what());
    }
    return {};
}

void DiceRecord::OnStart() {
    GameController* gc = gameController.Get();
    if (!gc) return;
    subscriptions_.push_back(gc->diceRead.Subscribe([this](const DiceRead& d) {
        // The opening roll decides the starter and is not a throw of either side; a resumed
        // match's replayed throw was counted when it was first thrown.
        if (d.player != 0 && !d.replayed) pending_.Add(d.die1, d.die2);
    }));
    subscriptions_.push_back(gc->turnPassed.Subscribe([this](int32_t player) {
        // The event carries the player whose turn begins, so 1 means the other side has just
        // finished and the round is complete.
        if (player == 1) Flush();
    }));
    subscriptions_.push_back(gc->matchEnded.Subscribe([this](const MatchOutcome&) { Flush(); }));
}

void DiceRecord::OnDestroy() {
    // Unsubscribing first means no event can add to pending_ during or after the last write.
    subscriptions_.clear();
    Flush();
}

void DiceRecord::Flush() {
    if (pending_.throws == 0 || !G::O || !G::O->Metrics) return;
    DiceTally total = Stored();
    for (std::size_t v = 0; v < 6; ++v) {
        total.faces[v] += pending_.faces[v];
        total.doubles[v] += pending_.doubles[v];
    }
    total.throws += pending_.throws;
    try {
        G::O->Metrics->SetVariable(kVariable, total.ToText());
        // Cleared only once the write has returned: if it throws, the counts stay pending and the
        // next Flush tries them again. With 100 throws stored and 3 pending, 103 is written.
        pending_ = {};
    } catch (const std::exception& e) {
        platform::log::Line("Dice statistics: not stored: ", e.what());
    }
}
