/*
 * Lays a match record out as a flat list of frames and moves an index across it. The constructor
 * replays the record once and takes a snapshot at each step, so later moves only change the index.
 * The list holds at least one frame, which frame() and End() depend on.
 */
#include "engine/rules/ReplayCursor.h"

#include "engine/rules/OwnedMatch.h"
#include "engine/rules/Rules.h"

namespace rules {

namespace {

ReplayFrame FrameOf(const MatchState& s) {
    ReplayFrame f;
    f.position = positionOf(s);
    f.pips = {pipCount(s, 1), pipCount(s, 2)};
    return f;
}

}  // namespace

ReplayCursor::ReplayCursor(const MatchRecord& record) {
    OwnedMatch m(record.gameType);
    bool first = true;
    const bool whole = replay(
        record, m,
        [&](const ReplayStep& step) {
            if (first) {
                // The position as it stood before the first throw was read.
                ReplayFrame start;
                // A separate match, because the one being replayed already has the throw by this
                // point.
                OwnedMatch before(record.gameType);
                if (const PositionParse p = parsePositionText(record.start); p.position) {
                    setUp(*p.position, before);
                    start = FrameOf(before.state);
                    start.player = p.position->sideToMove;
                } else {
                    start = FrameOf(*step.state);
                }
                start.start = true;
                // Brings the position in line with `player`, which is still the default 1 when the
                // start text did not parse.
                start.position.sideToMove = start.player;
                frames_.push_back(std::move(start));
                first = false;
            }
            ReplayFrame f = FrameOf(*step.state);
            f.turn = step.turn;
            f.movesMade = step.movesMade;
            f.player = step.recorded->player;
            f.die1 = step.recorded->die1;
            f.die2 = step.recorded->die2;
            f.position.sideToMove = f.player;
            f.moves = notation(step.played);
            frames_.push_back(std::move(f));
        },
        &error_);
    if (whole) error_.clear();
    if (frames_.empty()) {
        // No throw kept, or a start that does not read: the match as it started, if anything.
        ReplayFrame start = FrameOf(m.state);
        start.start = true;
        start.player = m.state.currentPlayer == 2 ? 2 : 1;
        start.position.sideToMove = start.player;
        frames_.push_back(std::move(start));
    }
}

bool ReplayCursor::Next() {
    if (atEnd()) return false;
    ++index_;
    return true;
}

bool ReplayCursor::Previous() {
    if (index_ == 0) return false;
    --index_;
    return true;
}

bool ReplayCursor::NextTurn() {
    if (atEnd()) return false;
    const std::size_t from = index_;
    const bool atStart = frames_[index_].start;
    const std::size_t turn = frames_[index_].turn;
    while (!atEnd()) {
        ++index_;
        const ReplayFrame& f = frames_[index_];
        // The start frame and the first throw both have turn 0, so from the start the turn number
        // is not compared; otherwise the first throw would be passed over.
        if (f.movesMade == 0 && (atStart || f.turn != turn)) return true;
    }
    // No later throw was found, so the index is on the last frame; this still counts as a move if
    // it was not there before.
    return index_ != from;
}

bool ReplayCursor::PreviousTurn() {
    if (index_ == 0) return false;
    // Back to this turn's throw, or when there already, to the one before.
    do {
        --index_;
    } while (index_ > 0 && frames_[index_].movesMade != 0);
    return true;
}

void ReplayCursor::SeekTurn(std::size_t turn) {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        // The start frame also has turn 0 and no moves made, so it must be ruled out for
        // SeekTurn(0) to reach the first throw.
        if (!frames_[i].start && frames_[i].turn == turn && frames_[i].movesMade == 0) {
            index_ = i;
            return;
        }
    }
    End();
}

}  // namespace rules
