#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/rules/OwnedMatch.h"
#include "engine/rules/PositionText.h"

// What a match keeps of itself: where it started, every throw and every move of both sides, and
// how it ended. Plain data with its own text, so the store, the match files, the replay and the
// analysis all read the same thing and a test needs no scene.
namespace rules {

struct RecordedMove {
    // The board's position ids as the move was made: the position left (25 or 26 a bar) and
    // the column tapped (the bear-off column for a bear-off).
    int32_t from = 0;
    int32_t to = 0;
};

struct RecordedTurn {
    int32_t player = 1;
    int32_t die1 = 0;
    int32_t die2 = 0;
    std::vector<RecordedMove> moves;
};

struct MatchRecord {
    int32_t gameType = 1;
    // The position text the match started from, with the side that threw first.
    std::string start;
    // The round the start position is in: 1 from the opening, 2 from any other position (only
    // the first round allows a second checker off the head).
    int32_t startRound = 1;
    // "standard" or "strong".
    std::string opponent = "standard";
    // Local time the match started, "YYYY-MM-DD HH:MM".
    std::string startedAt;
    std::vector<RecordedTurn> turns;
    // 1 or 2 once the match is over, 0 while it goes on or when it was left.
    int32_t winner = 0;
};

// One line of JSON: {"v":1,"type":1,"start":"C1/...","opponent":"standard","started":"...",
// "round":1,"winner":0,"turns":[[player,die1,die2,[from,to,from,to,...]],...]}.
std::string recordText(const MatchRecord& record);
// Never throws; an error names what is wrong.
std::optional<MatchRecord> parseRecordText(const std::string& text, std::string* error = nullptr);

// One move as it reads in notation: points counted from the mover's side, 25 its bar, 0 off.
struct NotatedMove {
    int32_t from = 0;
    int32_t to = 0;
    bool hit = false;
};
// "13/7 8/7", with '*' after a point where a checker was hit.
std::string notation(const std::vector<NotatedMove>& moves);

// What a step of the replay shows.
struct ReplayStep {
    // Index into record.turns, and how many of its moves are made (0: just thrown).
    std::size_t turn = 0;
    std::size_t movesMade = 0;
    const RecordedTurn* recorded = nullptr;
    // The moves of the turn made so far.
    std::vector<NotatedMove> played;
    // The position after them.
    const MatchState* state = nullptr;
};

// Plays the record through the rules from its start position: each throw and each move goes
// through the same lift-and-move legality the board applies. `visit` sees the position after
// every throw and every move, in order. False, with `error`, when the start does not read or a
// move is one the board would refuse; `m` then holds the position before it.
bool replay(const MatchRecord& record, OwnedMatch& m,
            const std::function<void(const ReplayStep&)>& visit, std::string* error = nullptr);

// The turns with their moves in notation, as replayed; empty on a record that does not replay.
struct NotatedTurn {
    int32_t player = 1;
    int32_t die1 = 0;
    int32_t die2 = 0;
    std::vector<NotatedMove> moves;
};
std::vector<NotatedTurn> notatedTurns(const MatchRecord& record, std::string* error = nullptr);

// The match as a text file: the classic one in the Jellyfish match layout that other backgammon
// programs import (" 1 point match", " Game 1", the names line, numbered move lines, the
// " Wins 1 point" line under the winner's column); the long one in the same layout under its own
// header, " 1 point long variant match". The player is the left column.
std::string matchFileText(const MatchRecord& record, const std::string& playerName,
                          const std::string& computerName);
// ".mat" for the classic variant, ".txt" for the long one.
const char* matchFileExtension(int32_t gameType);
// Reads a match file written by matchFileText back into a record (start position: the variant's
// start with the side that moved first). Never throws.
std::optional<MatchRecord> parseMatchFile(const std::string& text, std::string* error = nullptr);

}  // namespace rules
