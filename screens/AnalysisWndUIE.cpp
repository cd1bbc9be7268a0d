/*
 * Rates one match on a worker thread and shows the outcome on the window's own thread. ShowMatch
 * loads the row and either shows the analysis kept with it or starts the worker, which touches
 * only the atomics and, under the lock, result_. OnUpdate moves the bar, and once finished_ is set
 * it joins the worker, calls Show and stores the text with the row. A joinable worker_ is what
 * marks a rating as under way, so every path that ends one must join it.
 */
#include "screens/AnalysisWndUIE.h"

#include <cstdio>
#include <exception>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/TrainedOpponent.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

DataManager* Metrics() {
    return G::O ? G::O->Metrics.Get() : nullptr;
}

}  // namespace

// Destroying a std::thread that is still joinable terminates the program, so the worker is joined
// here even if OnDestroy never ran.
AnalysisWndUIE::~AnalysisWndUIE() {
    Stop();
}

void AnalysisWndUIE::OnDestroy() {
    Stop();
    WindowUIE::OnDestroy();
}

// The flag is set before the join so that the worker's next progress call returns false; the join
// then waits for analyseMatch to return. Calling it again is harmless, as a joined thread is no
// longer joinable. It leaves stop_ true, which ShowMatch must clear before starting another
// worker.
void AnalysisWndUIE::Stop() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

// No worker counts as complete. With 12 of 48 turns done it gives 0.25.
float AnalysisWndUIE::progress() const {
    if (!worker_.joinable()) return 1.0f;
    const std::size_t total = total_.load();
    return total > 0 ? static_cast<float>(done_.load()) / static_cast<float>(total) : 0.0f;
}

void AnalysisWndUIE::SetText(const std::string& name, const std::string& text) {
    const KorviChildren& map = children();
    if (!map.ContainsKey(name)) return;
    if (auto* label = map.at(name)->textMesh()) label->text = text;
}

void AnalysisWndUIE::ShowMatch(int32_t rowId) {
    // The previous worker must be gone before rowId_ and the counters change, or its result could
    // be stored under the new match's row.
    Stop();
    rowId_ = rowId;
    DataManager* metrics = Metrics();
    std::shared_ptr<MetricsTypes::MatchRecords> row;
    try {
        bool exists = false;
        if (metrics) row = metrics->GetRowData<MetricsTypes::MatchRecords>(rowId, exists);
        if (!exists) row = nullptr;
    } catch (const std::exception& e) {
        platform::log::Line("Match records: ", e.what());
    }
    if (!row) return;
    std::string error;
    record_ = rules::parseRecordText(row->record.value_or(""), &error);
    if (row->analysis) {
        // A kept analysis that cannot be parsed is not an error: control falls through and the
        // match is rated again.
        if (auto kept = rules::parseAnalysisText(*row->analysis)) {
            Show(*kept);
            return;
        }
    }
    const auto& record = record_;
    if (!record) {
        platform::log::Line("Match record ", rowId, " not read: ", error);
        return;
    }
    SetText("ProgressText", Localized("analysing", "Rating the decisions…"));
    // These are reset before the thread exists, so nothing can race with them; a finished_ left
    // from the last match would make OnUpdate join the new worker at once and block the frame.
    stop_ = false;
    finished_ = false;
    done_ = 0;
    // At least 1, so a record without turns does not lead to a division by zero.
    total_ = std::max<std::size_t>(record->turns.size(), 1);
    // The thread owns its copy of the record and its own judge; it shares only the counters
    // and the result, handed over under the lock.
    std::shared_ptr<const rules::MoveJudge> judge = BestJudge(record->gameType);
    worker_ = std::thread([this, judge, record = *record] {
        rules::MatchAnalysis analysis =
            rules::analyseMatch(record, *judge, 1, [this](std::size_t done, std::size_t) {
                done_ = done;
                return !stop_.load();
            });
        std::lock_guard<std::mutex> lock(resultMutex_);
        // A stopped rating may cover only part of the match, so it is dropped. finished_ is set
        // after the result, so whoever sees it true finds the result in place.
        if (!stop_) result_ = std::move(analysis);
        finished_ = true;
    });
}

void AnalysisWndUIE::OnUpdate() {
    const KorviChildren& map = children();
    if (map.ContainsKey("ProgressFill")) {
        auto* fill = map.at("ProgressFill")->object().GetComponent<platform::ui::RectTransform>();
        // The full bar is 1200 wide, so a progress of 0.25 draws 300; the height is kept.
        const float width = 1200.0f * progress();
        if (fill) fill->SetSizeDelta({width, fill->sizeDelta().y});
    }
    if (!worker_.joinable() || !finished_) return;
    // The worker has already set finished_, its last step, so this join barely waits.
    worker_.join();
    std::optional<rules::MatchAnalysis> analysis;
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        analysis = std::move(result_);
    }
    if (!analysis) return;
    Show(*analysis);
    if (DataManager* metrics = Metrics()) {
        // The row is read again by id and only its analysis is replaced, so other fields keep what
        // the store holds now. The id and text are captured by value, so the callback does not
        // depend on this window.
        metrics->Record("", [metrics, id = rowId_, text = rules::analysisText(*analysis)] {
            bool exists = false;
            auto row = metrics->GetRowData<MetricsTypes::MatchRecords>(id, exists);
            if (!exists || !row) return;
            row->analysis = text;
            metrics->UpdateRowData(row);
        });
    }
}

// The index refers to worst_ as Show last filled it; a row without a decision is ignored.
void AnalysisWndUIE::OpenWorst(std::size_t i) {
    if (i >= worst_.size() || !record_) return;
    ReplayScreen::Open(world(), *record_, worst_[i].turn);
}

void AnalysisWndUIE::Show(const rules::MatchAnalysis& analysis) {
    SetText("ProgressText", "");
    // With no counted decision there is no rate to show, so the band is cleared as well.
    if (analysis.counted[0] == 0) {
        SetText("ErrorRateText",
                Localized("no_decisions", "No decision to rate: every move was forced"));
        SetText("BandText", "");
    } else {
        SetText("ErrorRateText",
                Filled(Localized("error_rate", "Error rate: @@ thousandths of a game per decision"),
                       {OneDecimal(analysis.errorRate[0])}));
        const char* key = rules::errorBandKey(analysis.errorRate[0]);
        // The band key doubles as the fallback text when no translation is found.
        SetText("BandText", Localized(key, key));
    }
    worst_ = analysis.Worst(1);
    const std::vector<rules::Decision>& worst = worst_;
    SetText("WorstTitle", worst.empty() ? "" : Localized("worst_title", "The costliest decisions"));
    // All five rows are written each time, so lines of an earlier match cannot linger. With three
    // decisions, rows 4 and 5 become blank and their replay buttons are hidden.
    for (std::size_t i = 0; i < 5; ++i) {
        std::string line;
        if (i < worst.size()) {
            const rules::Decision& d = worst[i];
            // Turns are stored from 0 and shown from 1, so turn 11 reads "Turn 12". An empty play
            // is shown as a dash.
            line = Filled(Localized("worst_line", "Turn @@: played @@, better @@, lost @@"),
                          {std::to_string(d.turn + 1), d.played.empty() ? "–" : d.played,
                           d.best.empty() ? "–" : d.best, OneDecimal(d.loss)});
        }
        SetText("Worst" + std::to_string(i + 1), line);
        const std::string button = "Worst" + std::to_string(i + 1) + "ReplayButton";
        if (children().ContainsKey(button))
            children().at(button)->object().SetActive(i < worst.size() && record_);
    }
    const KorviChildren& map = children();
    if (map.ContainsKey("ProgressFill")) {
        auto* fill = map.at("ProgressFill")->object().GetComponent<platform::ui::RectTransform>();
        if (fill) fill->SetSizeDelta({1200.0f, fill->sizeDelta().y});
    }
}
