#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/rules/Board.h"
#include "engine/rules/MoveVariant.h"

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

// One step of a walk over the remaining dice from one checker's position.
struct DiceStep {
    int32_t target = 0;
    int32_t pips = 0;
    // The 1-based indices of the dice it uses, as decimal digits ("12").
    std::string dice;
    bool combined = false;
    // On the board, allowed by checkAvailability, and for a double's combined move the point one
    // die short of it is allowed too.
    bool legal = false;
};

enum class WalkMode {
    // Combined moves once two single moves of this start were legal: what can be played.
    LegalSingles,
    // Combined moves from the second remaining die on, whatever the single moves before: what a
    // lifted checker offers, and the dice behind every number of pips.
    ProcessedDice,
    // Single dice only: the computer's lesser bear-off pass.
    SinglesOnly,
};

// The one move generator. Walks the remaining dice in order from the mover's position and offers
// every single and combined step to `visit`, which returns true to end the walk. No combined
// steps while the current player has a checker on its bar. The die at lesserDiceIndex (1-based,
// 0 for none) counts as exactly the pips the mover needs to bear off.
void walkDice(const MatchState& s, const ChipData& mover, WalkMode mode, int32_t lesserDiceIndex,
              const std::function<bool(const DiceStep&)>& visit);

// The positions the current player may move from, ascending, each with its top checker: only its
// bar while a checker of it stands there, else the points whose top checker is its own. `visit`
// returns true to end the walk.
void forEachStart(const MatchState& s,
                  const std::function<bool(int32_t start, const ChipData& mover)>& visit);

// Every single-die and combined move of the current player, in generation order. With
// stopAtFirst the walk ends at the first move found.
std::vector<MoveVariant> collectMoves(const MatchState& s, bool stopAtFirst = false);

// The lesser test: some remaining die v >= 1 and some in-game checker of the current player with
// v >= 24 - mileage. Only meaningful while readyToOut holds.
bool lesserTest(const MatchState& s);

// Whether the current player can move at all: a regular move, or a bear-off the lesser rule
// allows.
bool isMovesExists(const MatchState& s);
// Asked before each move of a throw: switches s.lesserMode on for the rest of the throw when only
// the lesser bear-off rule gives a move. Returns isMovesExists as it was before the switch.
bool enterLesserMode(MatchState& s);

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

// --- changes of the match: nothing else writes a match state ---

// What one move did.
struct MoveResult {
    ChipData* moved = nullptr;
    int32_t from = 0;
    int32_t to = 0;
    int32_t pips = 0;
    // The opposing checker sent to its bar, or null.
    ChipData* hit = nullptr;
    bool borneOff = false;
    // 1 or 2 once a colour has no checker left in the game; 0 while the match goes on.
    int32_t winner = 0;
};

// The dice of a throw: two entries, four for a double; the lesser rule and the head counter
// start afresh.
void readThrow(MatchState& s, int32_t die1, int32_t die2);
// The opening roll in diceValue1 (player 2) and diceValue2 (player 1): the starter, who becomes
// the current player, with both values cleared; 0 for equal dice. Its dice are never played.
int32_t settleOpening(MatchState& s);
// The turn passes to the other player; true when that completes a round (back to player 1).
bool passTurn(MatchState& s);
// Dice of the throw not used yet.
int32_t diceLeft(const MatchState& s);
// Checkers of the colour still in the game, on the points or its bar.
int32_t checkersInGame(const MatchState& s, int32_t color);
// The colour without checkers in the game (1 when both have none), 0 when both still play.
int32_t winner(const MatchState& s);

// --- move bookkeeping, in the order a move applies it ---

// Pips of a move of `chip` (the current player's) to `columnId`.
int32_t movePips(const MatchState& s, const ChipData& chip, int32_t columnId);
// Marks the dice of `pips` (as listed in movesDetailed) as used; pips without an entry use none.
void useDice(MatchState& s, const MovesDetailed& movesDetailed, int32_t pips);
// The opposing checker a move of `mover` to `columnId` hits, or null.
const ChipData* hitVictim(const MatchState& s, const ChipData& mover, int32_t columnId);
ChipData* hitVictim(MatchState& s, const ChipData& mover, int32_t columnId);
// Takes a hit checker off its stack and puts it on its bar with mileage -1.
void sendToBar(MatchState& s, ChipData& chip);
// Head counter, source stack, position and target stack of a moving checker (mileage and dice
// are already booked). A checker out of the game joins no stack.
void relocate(MatchState& s, ChipData& chip, int32_t columnId);
// The whole bookkeeping of one move: pips, mileage, dice, hit, relocation. A move that reaches
// mileage 24 takes the checker out of the game.
MoveResult applyMove(MatchState& s, ChipData& chip, int32_t columnId,
                     const MovesDetailed& movesDetailed);

// --- moves as the board takes them ---

// One move as a person makes it: lift the top checker of `from`, put it on `to`.
struct Step {
    int32_t from = 0;
    int32_t to = 0;
    bool operator==(const Step& other) const = default;
};
// The moves the board offers the current player now: every start a lift may use, each with the
// targets its lift offers. Asked as the turn asks it, so it switches the lesser rule on in `s`
// when only that rule moves.
std::vector<Step> boardSteps(MatchState& s);
// Makes one offered move the way the board does: the lift's dice for its pips, then applyMove.
MoveResult playStep(MatchState& s, const Step& step);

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
