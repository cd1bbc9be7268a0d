#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/rules/MatchRecord.h"
#include "engine/rules/MoveJudge.h"
#include "ui/WindowUIE.h"

// The player's decisions of one match rated: the error rate per unforced decision
// ("ErrorRateText"), its band in the game's words, and the five worst decisions with the better
// play, each of which opens the replay at its throw. The rating runs on a thread of its own with a
// progress bar, so no frame waits for it; it is kept with the match's record, and a match rated
// before is shown at once.
class AnalysisWndUIE : public WindowUIE {
public:
    ~AnalysisWndUIE() override;
    // The match of the store's row `rowId`.
    void ShowMatch(int32_t rowId);
    bool rating() const { return worker_.joinable(); }
    // The replay at the i-th (from 0) of the worst decisions listed, over this window.
    void OpenWorst(std::size_t i);
    // 0...1 while rating, 1 once shown.
    float progress() const;

protected:
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Show(const rules::MatchAnalysis& analysis);
    void SetText(const std::string& name, const std::string& text);
    void Stop();

    int32_t rowId_ = 0;
    std::optional<rules::MatchRecord> record_;
    std::vector<rules::Decision> worst_;
    std::thread worker_;
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{1};
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::mutex resultMutex_;
    std::optional<rules::MatchAnalysis> result_;
};
