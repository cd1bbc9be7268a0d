#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/rules/MatchRecord.h"
#include "engine/rules/PositionText.h"

namespace rules {

// One stop of a replay: the start position, each throw, and each move after it.
struct ReplayFrame {
    // Index into record.turns and the moves of it made; turn is 0 with movesMade 0 at the start.
    std::size_t turn = 0;
    std::size_t movesMade = 0;
    // No throw yet: the match as it started.
    bool start = false;
    // The side to move and its throw; zero dice at the start.
    int32_t player = 1;
    int32_t die1 = 0;
    int32_t die2 = 0;
    // The turn's moves so far in notation, "13/7 8/7".
    std::string moves;
    Position position;
    // The player's and the computer's pips.
    std::array<int32_t, 2> pips{};
};

// A record laid out as the stops of its replay, with the way across them the replay's keys
// take. A record that stops replaying part way keeps the stops up to the move it refused, and
// says why in `error`.
class ReplayCursor {
public:
    explicit ReplayCursor(const MatchRecord& record);

    const std::vector<ReplayFrame>& frames() const { return frames_; }
    const ReplayFrame& frame() const { return frames_[index_]; }
    std::size_t index() const { return index_; }
    bool atEnd() const { return index_ + 1 >= frames_.size(); }
    // Empty when the whole record replayed.
    const std::string& error() const { return error_; }

    // A move forward or back; false where there is none.
    bool Next();
    bool Previous();
    // To the throw of the next turn (the end after the last); back to the throw of this turn,
    // or of the turn before when already there.
    bool NextTurn();
    bool PreviousTurn();
    void Home() { index_ = 0; }
    void End() { index_ = frames_.size() - 1; }
    // To the throw of turn `turn`, before its moves: where a decision was taken. Past the
    // record's end, the end.
    void SeekTurn(std::size_t turn);

private:
    std::vector<ReplayFrame> frames_;
    std::size_t index_ = 0;
    std::string error_;
};

}  // namespace rules
