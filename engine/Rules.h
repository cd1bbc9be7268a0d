#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Board.h"
#include "engine/MoveVariant.h"

// Move legality of both game types, as free functions over a MatchState. The current player is
// s.currentPlayer; the lifted checker is passed in.
namespace rules {

// Pips -> the 1-based indices of the dice that make them, as decimal digits ("12").
using MovesDetailed = std::map<int32_t, std::string>;

// Every in-game checker of the current player stands inside its home (true with none in game).
bool readyToOut(const MatchState& s);

// May `lifted` move to `columnId` with the current throw. False without a lifted checker.
bool checkAvailability(const MatchState& s, const ChipData* lifted, int32_t columnId);

// The current player has a checker on its own bar.
bool hasKickedChip(const MatchState& s);

// Every single-die and combined move of the current player, in generation order. With
// stopAtFirst the walk ends at the first move found.
std::vector<MoveVariant> collectMoves(const MatchState& s, bool stopAtFirst = false);

// The lesser test: some remaining die v >= 1 and some in-game checker of the current player with
// v >= 24 - mileage. Only meaningful while readyToOut holds.
bool lesserTest(const MatchState& s);

// Whether the current player can move at all; switches s.lesserMode on when only the lesser
// bear-off rule gives a move.
bool isMovesExists(MatchState& s);

// The 1-based index of the smallest remaining die that bears `chip` off in lesser mode (the
// first on ties), 0 when none.
int32_t lesserDiceIndexFor(const MatchState& s, const ChipData& chip);

// What lifting a checker offers: its legal targets, the dice that make each number of pips, and
// whether it may bear off now.
struct LiftTargets {
    std::vector<int32_t> availableColums;
    MovesDetailed movesDetailed;
    int32_t lesserDiceIndex = 0;
    bool escapeAvailable = false;

    bool Contains(int32_t column) const;
};
LiftTargets liftTargets(const MatchState& s, const ChipData& lifted);

// --- move bookkeeping, in the order a move applies it ---

// Pips of a move of `chip` (the current player's) to `columnId`.
int32_t movePips(const MatchState& s, const ChipData& chip, int32_t columnId);
// Marks the dice of `pips` (as listed in movesDetailed) as used; pips without an entry use none.
void useDice(MatchState& s, const MovesDetailed& movesDetailed, int32_t pips);
// The opposing checker a move of `mover` to `columnId` hits, or null.
ChipData* hitVictim(const MatchState& s, const ChipData& mover, int32_t columnId);
// Takes a hit checker off its stack and puts it on its bar with mileage -1.
void sendToBar(MatchState& s, ChipData& chip);
// Head counter, source stack, position and target stack of a moving checker (mileage and dice
// are already booked). A checker out of the game joins no stack.
void relocate(MatchState& s, ChipData& chip, int32_t columnId);
// The whole bookkeeping of one move: pips, mileage, dice, hit, relocation. A move to the
// bear-off column at mileage 24 takes the checker out of the game. Returns the hit checker.
ChipData* applyMove(MatchState& s, ChipData& chip, int32_t columnId,
                    const MovesDetailed& movesDetailed);

// --- position measures (checkers in the game only) ---

// Some colour-2 checker stands in quarter q / how many do.
bool checkQuart(const MatchState& s, int32_t q);
int32_t countQuart(const MatchState& s, int32_t q);
// Smallest / largest mileage of the current player's checkers; isCol: only checkers whose stack
// holds more than one; ignore4: skip quarter 4. 999 / 0 when none qualifies.
int32_t getWorstMileage(const MatchState& s, bool isCol, bool ignore4);
int32_t getBestMileage(const MatchState& s, bool isCol, bool ignore4);
int32_t getBestMileageInQuart(const MatchState& s, int32_t q);
// The point with most checkers among the current player's points; lowest wins ties; 1 if none.
int32_t biggestColumn(const MatchState& s);
// The current player has strictly more checkers than the opponent in quarter q.
bool isDominating(const MatchState& s, int32_t q);

// Total pips the colour's checkers still need to bear off (bar checkers 25).
int32_t pipCount(const MatchState& s, int32_t color);

}  // namespace rules
