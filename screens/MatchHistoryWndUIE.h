#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/MatchRecord.h"
#include "ui/WindowUIE.h"

// The past matches, newest first, a page of rows at a time: each row tells the date, the
// variant, the opponent, the result and the length, with Replay, Analyse and Save. Save writes the
// match file into the "matches" folder of the player's data folder, never anywhere a text could
// name.
class MatchHistoryWndUIE : public WindowUIE {
public:
    static constexpr int kRows = 6;

    // Rows of the store shown, newest first, from `first` on.
    void ShowPage(std::size_t first);
    void Save(int row);
    // The row's match on the board, over this window, which is there again after it.
    void Replay(int row);
    void Analyse(int row);
    void Older() { ShowPage(first_ + kRows); }
    void Newer() { ShowPage(first_ >= static_cast<std::size_t>(kRows) ? first_ - kRows : 0); }

protected:
    void OnStart() override;

private:
    void SetText(const std::string& name, const std::string& text);
    std::optional<rules::MatchRecord> RecordOf(int row, std::string& problem) const;

    std::vector<int32_t> ids_;
    std::size_t first_ = 0;
};
