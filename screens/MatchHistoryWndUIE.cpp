/*
 * Lists the stored matches in pages of kRows and lets each visible row be saved, replayed or
 * analysed. Start-up gathers the ids once, newest first, and the page position first_ is an index
 * into that list. A button's row number is added to first_ to find the id, and the stored row is
 * read again from the store whenever it is needed. Save and Replay both go through RecordOf to
 * turn stored text into a match record, while Analyse hands over just the id.
 */
#include "screens/MatchHistoryWndUIE.h"

#include <algorithm>
#include <exception>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/DataManager.h"
#include "data/MetricsTypes.h"
#include "engine/MatchFiles.h"
#include "engine/rules/MatchRecord.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/Text.h"
#include "screens/AnalysisWndUIE.h"
#include "ui/WindowFactory.h"

namespace {

DataManager* Metrics() {
    return G::O ? G::O->Metrics.Get() : nullptr;
}

// Gives null for a missing store, an id that is not positive, an absent row or a read that throws,
// so callers have a single case to test. The exception is logged and goes no further.
std::shared_ptr<MetricsTypes::MatchRecords> Row(int32_t id) {
    DataManager* metrics = Metrics();
    if (!metrics || id <= 0) return nullptr;
    try {
        bool exists = false;
        auto row = metrics->GetRowData<MetricsTypes::MatchRecords>(id, exists);
        return exists ? row : nullptr;
    } catch (const std::exception& e) {
        platform::log::Line("Match records: ", e.what());
        return nullptr;
    }
}

}  // namespace

// Keeps ids rather than rows. A match stored after this point is not listed until the window is
// started again. If reading the table throws, the window still opens with the ids gathered so far.
void MatchHistoryWndUIE::OnStart() {
    ids_.clear();
    if (DataManager* metrics = Metrics()) {
        try {
            for (const auto& row : metrics->GetTableData<MetricsTypes::MatchRecords>())
                ids_.push_back(row->id);
        } catch (const std::exception& e) {
            platform::log::Line("Match records: ", e.what());
        }
    }
    // Sorting the reversed range in ascending order leaves the vector itself descending, so the
    // highest id comes first.
    std::sort(ids_.rbegin(), ids_.rend());
    Initialize();
    ShowPage(0);
}

void MatchHistoryWndUIE::SetText(const std::string& name, const std::string& text) {
    const KorviChildren& map = children();
    if (!map.ContainsKey(name)) return;
    if (auto* label = map.at(name)->textMesh()) label->text = text;
}

void MatchHistoryWndUIE::ShowPage(std::size_t first) {
    // A start past the end keeps the current page. With 8 matches, Older goes from 0 to 6 and
    // shows two rows; another Older asks for 12, which is not below 8, so the page stays at 6.
    if (first >= ids_.size()) first = ids_.empty() ? 0 : first_;
    first_ = first;
    const KorviChildren& map = children();
    for (int i = 0; i < kRows; ++i) {
        const std::string row = "Row" + std::to_string(i + 1);
        const std::size_t k = first_ + static_cast<std::size_t>(i);
        const auto data = k < ids_.size() ? Row(ids_[k]) : nullptr;
        // An unreadable row is hidden in place and the rows below do not move up, which keeps row
        // numbers in step with the ids that the buttons look up.
        if (map.ContainsKey(row)) map.at(row)->object().SetActive(data != nullptr);
        if (!data) continue;
        const std::string variant =
            data->game_type == 2 ? Localized("long_game", "Long") : Localized("classic", "Classic");
        const std::string opponent = data->opponent.value_or("") == "strong"
                                         ? Localized("opponent_strong", "Strong")
                                         : Localized("opponent_standard", "Standard");
        // Results other than 1 and 2 keep this text.
        std::string result = Localized("result_open", "Not finished");
        if (data->result == 1) result = Localized("result_won", "Won");
        if (data->result == 2) result = Localized("result_lost", "Lost");
        SetText(row + "Match", data->started.value_or("") + " · " + variant + " · " + opponent);
        SetText(row + "Result",
                result + " · " +
                    Filled(Localized("match_turns", "@@ turns"), {std::to_string(data->turns)}));
    }
    SetText("EmptyText", ids_.empty() ? Localized("history_empty", "No match played yet") : "");
    // With 12 matches and first_ at 6, 6 + 6 is not below 12, so the button is hidden on the last
    // page.
    if (map.ContainsKey("OlderButton"))
        map.at("OlderButton")->object().SetActive(first_ + kRows < ids_.size());
    if (map.ContainsKey("NewerButton")) map.at("NewerButton")->object().SetActive(first_ > 0);
}

// Row counts from 0 on the visible page: with first_ at 6, row 2 is ids_[8]. When nothing is
// returned for a missing row, problem says why; otherwise the parser is given problem to fill.
std::optional<rules::MatchRecord> MatchHistoryWndUIE::RecordOf(int row,
                                                               std::string& problem) const {
    const std::size_t k = first_ + static_cast<std::size_t>(row);
    const auto data = k < ids_.size() ? Row(ids_[k]) : nullptr;
    if (!data) {
        problem = "no such match";
        return std::nullopt;
    }
    return rules::parseRecordText(data->record.value_or(""), &problem);
}

// An empty problem is what counts as success at the end, so a step that fails has to leave a text
// in it. The file is written only when both the record and the device service are there.
void MatchHistoryWndUIE::Save(int row) {
    std::string problem;
    const auto record = RecordOf(row, problem);
    const auto* device = world().GetService<platform::device::Device>();
    if (record && !device) problem = "no data folder";
    std::filesystem::path file;
    if (record && device)
        problem = matchfiles::SaveInDataFolder(device->DataFolder(), *record, file);
    platform::log::Line(problem.empty() ? "Match saved to " + file.string() : problem);
    SetText("StatusText", problem.empty()
                              ? Filled(Localized("saved_to", "Saved to @@"), {file.string()})
                              : Filled(Localized("save_failed", "Not saved: @@"), {problem}));
}

// A record that cannot be read is only logged; the status text and the list stay as they are.
void MatchHistoryWndUIE::Replay(int row) {
    std::string problem;
    auto record = RecordOf(row, problem);
    if (!record) {
        platform::log::Line("Match record not read: ", problem);
        return;
    }
    ReplayScreen::Open(world(), std::move(*record));
}

void MatchHistoryWndUIE::Analyse(int row) {
    const std::size_t k = first_ + static_cast<std::size_t>(row);
    // The id is taken straight from the list without a store lookup, so the range has to be
    // checked here.
    if (k >= ids_.size()) return;
    if (auto* window = CreateWindowUnderCanvas<AnalysisWndUIE>(world(), "AnalysisWndUIE")) {
        window->Open();
        window->ShowMatch(ids_[k]);
    }
}
