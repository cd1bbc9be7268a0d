#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/rules/Board.h"
#include "engine/rules/MatchCopy.h"
#include "engine/rules/Rules.h"

// A board as a value: the evaluator, the search and the trainer keep thousands of positions and
// compare them, which the rules' stacks of checker pointers are not made for. Converted to a match
// state with checkers of its own whenever the rules are asked something.
namespace eval {

struct Position {
    int32_t gameType = 1;
    // Checkers per board position (0...26), colour 1 positive, colour 2 negative: a position never
    // holds both colours.
    std::array<int8_t, rules::kPositions> at{};

    int32_t Count(int32_t color, int32_t position) const;
    // Checkers of the colour on the points and its bar.
    int32_t InGame(int32_t color) const;
    // How many checkers the colour has on each mileage of its path: index 0 is its bar, 1...24 the
    // mileages 0...23.
    std::array<int32_t, 25> ByMileage(int32_t color) const;
    int32_t Pips(int32_t color) const;
    // The colour still has to pass a checker of the other colour, or some checker is on a bar.
    bool Contact() const;
    // A short text that tells positions apart: the key of every table of positions.
    std::string Key() const;

    bool operator==(const Position& other) const = default;

    static Position FromState(const rules::MatchState& s);
    // The start position of the game type.
    static Position Start(int32_t gameType);
};

// A match state with checkers of its own, built from a position and a throw, or copied.
class Board : public rules::MatchCopy {
public:
    Board() = default;
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // `round` matters to the long game's head rule only.
    void Load(const Position& p, int32_t player, int32_t die1, int32_t die2, int32_t round = 2);
};

using rules::Step;

// Every way a throw can be played, reduced to the positions it can end in.
struct Play {
    // The moves in the order they are made; empty when the throw cannot be played at all.
    std::vector<Step> steps;
    Position end;
};

// Every distinct end position of the current player's throw in `s`, each with one sequence of
// moves that reaches it through the board's own lift-and-move legality (the lesser bear-off
// included). At least one play: the unchanged position when nothing moves. Counts in `visited`
// every position the walk played.
std::vector<Play> legalPlays(const rules::MatchState& s, int64_t* visited = nullptr);
std::vector<Play> legalPlays(const Position& p, int32_t player, int32_t die1, int32_t die2,
                             int32_t round = 2, int64_t* visited = nullptr);

using rules::boardSteps;
using rules::playStep;

}  // namespace eval
