/*
 * Turns the controller's throw, move, undo, pass and end events into one in-memory record and
 * stores it as a row found by its uid. Begin settles which uid and record the match uses; after
 * that the handlers work on the last turn of record_, which a throw opens and moves and undos
 * change. Store writes are lambdas holding copies of the uid and the record, so later play does
 * not alter what they write. A row's result is also its state: 0 while unfinished, 3 once left,
 * otherwise the winner.
 */
#include "engine/MatchRecorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

#include "app/G.h"
#include "app/Global.h"
#include "app/Variables.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/GameController.h"
#include "engine/MatchFiles.h"
#include "engine/rules/PositionText.h"
#include "engine/rules/Rules.h"
#include "platform/core/Log.h"

namespace {

std::string LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Unique within the store: the wall clock to the nanosecond and a count within the run.
std::string NewUid() {
    // The count separates calls that get the same clock reading: they end in "-1" and "-2".
    static std::atomic<int> counter{0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return std::to_string(ns) + "-" + std::to_string(++counter);
}

std::shared_ptr<MetricsTypes::MatchRecords> FindRow(DataManager& metrics, const std::string& uid) {
    auto rows = metrics.FindAll<MetricsTypes::MatchRecords>(
        [&uid](const MetricsTypes::MatchRecords& r) { return r.uid == uid; });
    return rows.empty() ? nullptr : rows.front();
}

}  // namespace

MatchRecorder::MatchRecorder(GameController& controller, DataManager* metrics)
    : controller_(controller), metrics_(metrics) {
    // The handlers capture `this`, so the recorder has to stay alive for as long as the controller
    // raises these events.
    controller.diceRead.Add([this](const DiceRead& read) { OnThrow(read); });
    controller.moveMade.Add([this](const MoveMade& move) { OnMove(move); });
    controller.moveUndone.Add([this] { OnUndo(); });
    controller.turnPassed.Add([this](int32_t) { OnTurnPassed(); });
    controller.matchEnded.Add([this](const MatchOutcome& outcome) { OnEnded(outcome); });
}

void MatchRecorder::Begin(Start start, int32_t startRound) {
    const rules::MatchState& s = controller_.match();
    record_ = rules::MatchRecord{};
    record_.gameType = s.gameTypeID;
    record_.opponent = rules::opponentName(controller_.opponent());
    record_.startedAt = LocalNow();
    record_.startRound = startRound;
    // Made before the early returns, so a given match, or a resumed one whose old record is not
    // found, still writes under its own uid.
    uid_ = NewUid();
    if (!metrics_ || start == Start::Given) return;
    const int32_t type = s.gameTypeID;
    std::vector<std::shared_ptr<MetricsTypes::MatchRecords>> open;
    try {
        open = metrics_->FindAll<MetricsTypes::MatchRecords>(
            [type](const MetricsTypes::MatchRecords& r) {
                return r.game_type == type && r.result == 0;
            });
    } catch (const std::exception& e) {
        // A failed query costs only the link to earlier rows: the fresh record and uid set above
        // stay in use.
        platform::log::Line("Match records: ", e.what());
        return;
    }
    // Ascending ids put the newest row at the back. With open rows 4, 7 and 9, a resumed match
    // goes on in 9, while 4 and 7 are marked as left.
    std::sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    if (start == Start::Resumed && !open.empty()) {
        std::string error;
        // record_ is replaced only after a successful parse. An unreadable row stays in `open` and
        // is marked as left with the others.
        if (auto kept = rules::parseRecordText(open.back()->record.value_or(""), &error)) {
            record_ = std::move(*kept);
            // Taking over the uid makes later writes update this row instead of adding a second
            // one for the same match.
            uid_ = open.back()->uid.value_or(uid_);
            open.pop_back();
        } else {
            platform::log::Line("Match record of the resumed match not read: ", error);
        }
    }
    if (open.empty()) return;
    // Records of matches of this type that will not go on.
    std::vector<std::string> left;
    for (const auto& row : open)
        left.push_back(row->uid.value_or(""));
    // Carries uids, not the rows found above: each row is looked up again when the write runs, and
    // one that is gone by then is skipped.
    metrics_->Record("", [metrics = metrics_, left] {
        for (const std::string& uid : left) {
            if (auto row = FindRow(*metrics, uid)) {
                row->result = 3;
                metrics->UpdateRowData(row);
            }
        }
    });
}

std::function<void(DataManager&)> MatchRecorder::RoundWrites() const {
    rules::MatchRecord kept = record_;
    // Only the copy loses the open turn; record_ keeps it for the running match. With three turns,
    // the last being player 1's and still open, two are written.
    if (playerTurnOpen_ && !kept.turns.empty()) kept.turns.pop_back();
    // Nothing played yet, nothing to keep.
    if (kept.turns.empty()) return {};
    return [uid = uid_, kept = std::move(kept)](DataManager& metrics) {
        // Result 0 keeps the row among those Begin can resume.
        Write(metrics, uid, kept, 0);
    };
}

int32_t MatchRecorder::rowId() const {
    if (!metrics_) return 0;
    try {
        auto row = FindRow(*metrics_, uid_);
        return row ? row->id : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Looks the row up by uid first, so the repeated writes of one match refresh a single row.
void MatchRecorder::Write(DataManager& metrics, const std::string& uid,
                          const rules::MatchRecord& record, int32_t result) {
    auto row = FindRow(metrics, uid);
    const bool fresh = !row;
    if (fresh) {
        row = std::make_shared<MetricsTypes::MatchRecords>();
        row->uid = uid;
    }
    row->started = record.startedAt;
    row->game_type = record.gameType;
    row->opponent = record.opponent;
    row->result = result;
    row->turns = static_cast<int32_t>(record.turns.size());
    row->record = rules::recordText(record);
    // An update leaves the number of rows unchanged, so only an insertion goes on to the trimming
    // below.
    if (!fresh) {
        metrics.UpdateRowData(row);
        return;
    }
    metrics.AddRowData(row);
    auto all = metrics.FindAll<MetricsTypes::MatchRecords>(
        [](const MetricsTypes::MatchRecords&) { return true; });
    if (all.size() <= kKept) return;
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    // Adding kKept to i avoids an unsigned subtraction. With 503 rows and kKept at 500, i runs
    // over 0, 1 and 2, and the three lowest ids go.
    for (std::size_t i = 0; i + kKept < all.size(); ++i)
        metrics.DeleteRowData<MetricsTypes::MatchRecords>(all[i]->id);
}

void MatchRecorder::OnThrow(const DiceRead& read) {
    if (read.player != 1 && read.player != 2) return;
    // Taken at the first recorded throw, before its moves. A resumed record already has its start
    // and keeps it.
    if (record_.start.empty()) record_.start = rules::positionText(controller_.match());
    record_.turns.push_back(rules::RecordedTurn{read.player, read.die1, read.die2, {}});
    platform::log::Line("Position: ", rules::positionText(controller_.match()), " throw ",
                        read.die1, read.die2);
    playerTurnOpen_ = read.player == 1;
}

void MatchRecorder::OnMove(const MoveMade& move) {
    // Moves join only a turn opened by the same player's throw; one that comes before any throw is
    // dropped.
    if (record_.turns.empty() || record_.turns.back().player != move.player) return;
    record_.turns.back().moves.push_back(rules::RecordedMove{move.from, move.to});
    // With no dice left the position is not logged here, as OnThrow logs it together with the next
    // throw.
    if (rules::diceLeft(controller_.match()) > 0)
        platform::log::Line("Position: ", rules::positionText(controller_.match()));
}

// Reaches back only within the last turn: once its moves are used up, an undo changes nothing and
// earlier turns stay whole.
void MatchRecorder::OnUndo() {
    if (!record_.turns.empty() && !record_.turns.back().moves.empty())
        record_.turns.back().moves.pop_back();
}

void MatchRecorder::OnTurnPassed() {
    playerTurnOpen_ = false;
}

void MatchRecorder::OnEnded(const MatchOutcome& outcome) {
    // Set before the export and the copy for the store, so both carry the winner.
    record_.winner = outcome.winner;
    playerTurnOpen_ = false;
    // The export does not depend on the store and also happens when metrics_ is null.
    if (G::O && G::O->Variables && !G::O->Variables->exportDirForRun.empty()) {
        const std::filesystem::path file =
            matchfiles::NextExportPath(G::O->Variables->exportDirForRun, record_);
        const std::string problem = matchfiles::Write(file, record_);
        platform::log::Line(problem.empty() ? "Match written to " + file.string() : problem);
    }
    if (!metrics_) return;
    metrics_->Record("MatchRecord " + uid_, [metrics = metrics_, uid = uid_, kept = record_] {
        Write(*metrics, uid, kept, kept.winner);
    });
}
