/*
 * Decides which checker moves the current throw allows and books the chosen move into the match
 * state. Move generation runs from the outside in: forEachStart picks the starts, walkDice turns
 * the remaining dice into steps, and checkAvailability judges each target on the unchanged board.
 * collectMoves and liftTargets are two views of that walk. readThrow must fill the dice first, and
 * enterLesserMode must run before liftTargets, which reads the flag it sets. applyMove then
 * changes mileage, dice and stacks in a fixed order, because hits, bearing off and the winner are
 * read from what the earlier steps left.
 */
#include "engine/rules/Rules.h"

#include <algorithm>

namespace rules {
namespace {

// currentPlayer can be 0, since setUpMatch leaves it so in a new match until settleOpening picks
// the starter. The rule queries use this guard to answer with nothing then.
bool validPlayer(int32_t player) {
    return player == 1 || player == 2;
}

// One character per die, so an index must stay below 10; readThrow makes at most four entries.
// useDice turns the character back into an index.
char digit(std::size_t index) {
    return static_cast<char>('0' + static_cast<int>(index));
}

// Does no range check: callers loop within the valid positions or test validPosition first.
const Stack& stackAt(const MatchState& s, int32_t position) {
    return s.GameColumns[static_cast<std::size_t>(position)];
}

Stack& stackAt(MatchState& s, int32_t position) {
    return s.GameColumns[static_cast<std::size_t>(position)];
}

bool validPosition(int32_t position) {
    return position >= 0 && position < kPositions;
}

// The block rule of this system: a run of six or more of the current player's points, scanned in
// the opponent's order of travel, counts as a block. Returns the scan step of the last block's
// end (0 when there is none) and the greatest step holding an opposing top checker.
struct BlockScan {
    int32_t blockEnd = 0;
    int32_t opponentGreatest = 0;
};

// Scans the board as it would look after the move: the target counts as the player's own, and a
// lone lifted checker no longer holds its point. A run on steps 3 to 8 gives blockEnd 8, and a
// seventh point moves it to 9. The run does not carry over from the last step to the first.
BlockScan scanBlocks(const MatchState& s, int32_t c, int32_t columnId) {
    const int32_t player = s.currentPlayer;
    const int32_t opponent = opponentOf(player);
    BlockScan scan;
    int32_t run = 0;
    for (int32_t step = 1; step <= kPoints; ++step) {
        const int32_t point =
            player == 1 ? step : movesConvertor[static_cast<std::size_t>(12 + step)];
        int32_t color;
        if (point == columnId) {
            color = player;
        } else if (point == c && stackAt(s, point).size() == 1) {
            color = 0;  // the lifted checker leaves it
        } else {
            color = topColor(s, point);
        }
        if (color == player) {
            ++run;
            if (run >= 6) scan.blockEnd = step;
        } else {
            run = 0;
            if (color == opponent) scan.opponentGreatest = step;
        }
    }
    return scan;
}

void addUnique(std::vector<int32_t>& list, int32_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

// Used dice are 0 and are skipped, yet the others keep their index, so the digits still name the
// right entry of availableMoves. With {0, 3, 3, 3} the first combined step has 6 pips and the dice
// "23".
void walkDice(const MatchState& s, const ChipData& mover, WalkMode mode, int32_t lesserDiceIndex,
              const std::function<bool(const DiceStep&)>& visit) {
    const int32_t type = s.gameTypeID;
    const int32_t color = mover.color;
    const int32_t start = mover.chipPosition;
    const bool combine = mode != WalkMode::SinglesOnly && !hasKickedChip(s);
    const bool dbl = isDouble(s);
    auto legalTarget = [&](int32_t t) { return t <= kPoints && checkAvailability(s, &mover, t); };

    int32_t counted = 0;
    int32_t sum = 0;
    std::string text;
    for (std::size_t i = 0; i < s.availableMoves.size(); ++i) {
        int32_t v = s.availableMoves[i];
        if (v <= 0) continue;
        // In the lesser rule a die larger than needed counts as the exact distance: with mileage
        // 20 a 6 becomes 4. Taken at face value it would overshoot kBorneOff and be refused by
        // checkAvailability.
        if (static_cast<int32_t>(i + 1) == lesserDiceIndex) v = kBorneOff - mover.mileage;
        DiceStep single{stepTarget(type, color, start, v), v, std::string(1, digit(i + 1)), false,
                        false};
        single.legal = legalTarget(single.target);
        // This is where the modes part. With dice 5 and 2 and the 5 blocked, LegalSingles counts
        // one die and offers no 7, while ProcessedDice still offers the 7 and leaves its legality
        // to the checks below.
        if (mode == WalkMode::ProcessedDice || single.legal) {
            sum += v;
            text += digit(i + 1);
            ++counted;
        }
        if (visit(single)) return;
        if (!combine || counted < 2) continue;
        DiceStep both{stepTarget(type, color, start, sum), sum, text, true, false};
        // A double's combined move also needs the point one die short of its end.
        const bool passable =
            !(dbl && s.diceValue1 < sum) ||
            checkAvailability(s, &mover, stepTarget(type, color, start, sum - s.diceValue1));
        both.legal = passable && legalTarget(both.target);
        if (visit(both)) return;
    }
}

// A visitor's true ends the walk; a start that is empty or topped by the other colour counts as
// false, so the walk goes on.
void forEachStart(const MatchState& s, const std::function<bool(int32_t, const ChipData&)>& visit) {
    const int32_t player = s.currentPlayer;
    if (!validPlayer(player)) return;
    auto tryStart = [&](int32_t start) {
        const ChipData* mover = topChip(s, start);
        return mover && mover->color == player && visit(start, *mover);
    };
    if (hasKickedChip(s)) {
        tryStart(barOf(player));
        return;
    }
    for (int32_t start = 1; start <= kPoints; ++start) {
        if (tryStart(start)) return;
    }
}

bool readyToOut(const MatchState& s) {
    const int32_t player = s.currentPlayer;
    for (int32_t position = 1; position < kPositions; ++position) {
        const bool home = inHome(s.gameTypeID, player, position);
        if (home) continue;
        for (const ChipData* chip : stackAt(s, position)) {
            if (chip->in_game && chip->color == player) return false;
        }
    }
    return true;
}

// Starts from true and lets each rule turn the answer to false, so the order of the rules does not
// change the result. It reads the board before the move, with the lifted checker still on its
// stack.
bool checkAvailability(const MatchState& s, const ChipData* lifted, int32_t columnId) {
    const int32_t player = s.currentPlayer;
    if (!validPlayer(player) || columnId < 1 || columnId > kPoints) return false;
    const int32_t opponent = opponentOf(player);
    bool answer = true;
    // Player 2 travels towards lower points in type 1; in the other cases the travel is towards
    // higher points.
    const int32_t a = (player == 2 && s.gameTypeID == 1) ? -1 : 1;
    const int32_t c = lifted ? barSubstitute(lifted->chipPosition) : 0;
    int32_t m = 0;

    if (!lifted) {
        answer = false;
    } else {
        // Distance in the direction of travel. Going up from 22 to 3 gives -19, and adding kPoints
        // makes it the way round past the last point. Equal columns count as a full lap.
        int32_t delta = a == -1 ? c - columnId : columnId - c;
        if (delta <= 0) delta += kPoints;
        m = lifted->mileage + delta;

        // A move of several dice: its intermediate points must be passable.
        if (delta != s.diceValue1 && delta != s.diceValue2 && m != kBorneOff) {
            auto open = [&](int32_t p) {
                const int32_t top = topColor(s, p);
                return top == 0 || top == player;
            };
            auto occupied = [&](int32_t p) { return !stackAt(s, p).empty(); };
            if (isDouble(s)) {
                const int32_t d = s.diceValue1;
                const int32_t p1 = wrapPoint(c + a * d);
                const int32_t p2 = wrapPoint(c + 2 * a * d);
                const int32_t p3 = wrapPoint(c + 3 * a * d);
                // Only points short of the target are tested: a double 3 moving 9 pips looks at 3
                // and 6 but not at 9, which is the target itself. One opposing top checker is
                // enough to close such a point, in both game types.
                bool ok = true;
                if (d < delta && occupied(p1)) ok = open(p1);
                if (2 * d < delta && occupied(p2)) ok = ok && open(p2);
                if (3 * d < delta && occupied(p3)) {
                    if (!(ok && open(p3))) answer = false;
                } else if (!ok) {
                    answer = false;
                }
            } else {
                const int32_t p1 = wrapPoint(c + a * s.diceValue1);
                const int32_t p2 = wrapPoint(c + a * s.diceValue2);
                // Two different dice can be played in either order, so one free intermediate point
                // is enough; the move fails when the opponent holds both.
                if (topColor(s, p1) == opponent && topColor(s, p2) == opponent) answer = false;
            }
        }

        // The target point: closed by the opponent (type 2), or by two or more (type 1).
        if (m != kBorneOff && topColor(s, columnId) == opponent) {
            if (s.gameTypeID == 2 || stackAt(s, columnId).size() > 1) answer = false;
        }
    }

    // Head rule: one checker leaves the head per turn, except with a double 3, 4 or 6 in the
    // first round.
    if (s.gameTypeID == 2) {
        const bool openingDouble = s.diceValue1 == s.diceValue2 &&
                                   (s.diceValue1 == 3 || s.diceValue1 == 4 || s.diceValue1 == 6);
        // r stands in for the round: a double 4 in round 1 gives 1 and lifts the limit, while any
        // other throw gives 2, so the limit holds whatever the round.
        const int32_t r = openingDouble ? s.roundNumber : 2;
        if (s.headMoves >= 1 && r > 1 && lifted &&
            lifted->chipPosition == headPoint(lifted->color)) {
            answer = false;
        }
    }

    // Bearing off is recognised by mileage, not by column: exactly kBorneOff needs all checkers
    // home, and anything beyond it is refused.
    if (m > kBorneOff || (m == kBorneOff && !readyToOut(s))) answer = false;

    const BlockScan scan = scanBlocks(s, c, columnId);
    if (scan.blockEnd > 0) {
        // The exception names the long game's bear-off columns in both game types.
        const bool bearsOff = columnId == bearOffColumn(2, player);
        if (!(bearsOff && readyToOut(s))) {
            // Type 1 refuses any block. Type 2 allows one while an opposing top checker stands
            // past its end: a block ending at step 8 passes with an opponent at step 10, but not
            // if the opponent's last one is at step 2.
            if (s.gameTypeID == 1 || scan.opponentGreatest < scan.blockEnd) answer = false;
        }
    }
    return answer;
}

bool hasKickedChip(const MatchState& s) {
    if (!validPlayer(s.currentPlayer)) return false;
    for (const ChipData* chip : stackAt(s, barOf(s.currentPlayer))) {
        if (chip->color == s.currentPlayer) return true;
    }
    return false;
}

// Uses LegalSingles, so a combined move appears only after two single dice were legal for that
// start. The same target can appear more than once, for example through equal dice.
std::vector<MoveVariant> collectMoves(const MatchState& s, bool stopAtFirst) {
    std::vector<MoveVariant> moves;
    forEachStart(s, [&](int32_t start, const ChipData& mover) {
        bool stop = false;
        walkDice(s, mover, WalkMode::LegalSingles, 0, [&](const DiceStep& step) {
            if (!step.legal) return false;
            moves.push_back(MoveVariant{start, step.target, step.pips, step.dice, 0});
            // The inner return ends only the walk over the dice; stop carries the decision out to
            // forEachStart, which would otherwise go on to the next start.
            stop = stopAtFirst;
            return stop;
        });
        return stop;
    });
    return moves;
}

// Testing the largest die is enough, because if it cannot cover a checker's remaining distance no
// smaller one can. It does not check that the checkers are home, so callers pair it with
// readyToOut.
bool lesserTest(const MatchState& s) {
    const int32_t player = s.currentPlayer;
    if (!validPlayer(player)) return false;
    int32_t largest = 0;
    for (int32_t v : s.availableMoves)
        largest = std::max(largest, v);
    if (largest < 1) return false;
    for (int32_t position = 1; position < kPositions; ++position) {
        for (const ChipData* chip : stackAt(s, position)) {
            if (chip->in_game && chip->color == player && largest >= kBorneOff - chip->mileage)
                return true;
        }
    }
    return false;
}

bool isMovesExists(const MatchState& s) {
    return !collectMoves(s, true).empty() || (readyToOut(s) && lesserTest(s));
}

// A regular move takes precedence, and the flag is set only when there is none. Nothing here
// clears it; readThrow does that with the next throw.
bool enterLesserMode(MatchState& s) {
    if (!collectMoves(s, true).empty()) return true;
    if (readyToOut(s) && lesserTest(s)) {
        s.lesserMode = true;
        return true;
    }
    return false;
}

// With mileage 21 the need is 3, so from dice {6, 4} it picks the 4 and returns 2. The strict
// comparison keeps the first of equal dice, and used dice fail v >= 1.
int32_t lesserDiceIndexFor(const MatchState& s, const ChipData& chip) {
    const int32_t need = kBorneOff - chip.mileage;
    int32_t best = 0;
    int32_t bestValue = 0;
    for (std::size_t i = 0; i < s.availableMoves.size(); ++i) {
        const int32_t v = s.availableMoves[i];
        if (v >= 1 && v >= need && (best == 0 || v < bestValue)) {
            best = static_cast<int32_t>(i + 1);
            bestValue = v;
        }
    }
    return best;
}

bool LiftTargets::Contains(int32_t column) const {
    return std::find(availableColums.begin(), availableColums.end(), column) !=
           availableColums.end();
}

// The result fits only the present dice and position of the checker, so it has to be taken before
// the move is applied.
LiftTargets liftTargets(const MatchState& s, const ChipData& lifted) {
    LiftTargets out;
    const int32_t player = s.currentPlayer;
    if (!validPlayer(player)) return out;
    out.lesserDiceIndex = s.lesserMode ? lesserDiceIndexFor(s, lifted) : 0;
    walkDice(s, lifted, WalkMode::ProcessedDice, out.lesserDiceIndex, [&](const DiceStep& step) {
        // Illegal steps are recorded too, so the map covers every number of pips the dice make.
        // emplace keeps the first entry: a fresh double 3 maps 3 to "1" and ignores "2", "3" and
        // "4", while 6 maps to "12".
        out.movesDetailed.emplace(step.pips, step.dice);
        if (step.legal) addUnique(out.availableColums, step.target);
        return false;
    });
    const int32_t bearOff = bearOffColumn(s.gameTypeID, player);
    if (out.Contains(bearOff) && readyToOut(s)) out.escapeAvailable = true;
    return out;
}

// Must be called while the checker still has its old position. The direction matches
// checkAvailability, but a move to the same column gives 0 here, not a full lap.
int32_t movePips(const MatchState& s, const ChipData& chip, int32_t columnId) {
    const int32_t c = barSubstitute(chip.chipPosition);
    if (s.currentPlayer == 2 && s.gameTypeID == 1) {
        return c >= columnId ? c - columnId : c - columnId + kPoints;
    }
    const int32_t delta = columnId - c;
    return delta < 0 ? delta + kPoints : delta;
}

// Zeroes dice instead of erasing them, so the indices of the remaining ones stay valid. For pips 7
// listed as "12" the first two entries become 0.
void useDice(MatchState& s, const MovesDetailed& movesDetailed, int32_t pips) {
    auto it = movesDetailed.find(pips);
    if (it == movesDetailed.end()) return;
    for (char ch : it->second) {
        const int index = ch - '0';
        if (index >= 1 && static_cast<std::size_t>(index) <= s.availableMoves.size())
            s.availableMoves[static_cast<std::size_t>(index - 1)] = 0;
    }
}

// Looks at the top checker only, so it must run before the mover joins the target stack;
// afterwards the mover itself would be on top.
const ChipData* hitVictim(const MatchState& s, const ChipData& mover, int32_t columnId) {
    if (!validPosition(columnId) || !mover.in_game) return nullptr;
    const ChipData* top = topChip(s, columnId);
    if (top && top->color == opponentOf(mover.color)) return top;
    return nullptr;
}

ChipData* hitVictim(MatchState& s, const ChipData& mover, int32_t columnId) {
    // The cast selects the const overload; without it the function would call itself without end.
    return hitVictim(static_cast<const MatchState&>(s), mover, columnId) ? topChip(s, columnId)
                                                                         : nullptr;
}

void sendToBar(MatchState& s, ChipData& chip) {
    // The old position names the stack to leave, so the removal comes before chipPosition changes.
    // Otherwise the checker would stay listed on two stacks.
    if (validPosition(chip.chipPosition)) {
        Stack& from = stackAt(s, chip.chipPosition);
        from.erase(std::remove(from.begin(), from.end(), &chip), from.end());
    }
    if (chip.in_game) {
        chip.chipPosition = barOf(chip.color);
        chip.mileage = -1;
        stackAt(s, chip.chipPosition).push_back(&chip);
    }
}

void relocate(MatchState& s, ChipData& chip, int32_t columnId) {
    // Counted before the position is overwritten, since afterwards the start is lost. The count
    // rises in both game types, but checkAvailability reads it only for type 2.
    if (chip.chipPosition == headPoint(chip.color)) ++s.headMoves;
    if (validPosition(chip.chipPosition)) {
        Stack& from = stackAt(s, chip.chipPosition);
        from.erase(std::remove(from.begin(), from.end(), &chip), from.end());
    }
    chip.chipPosition = columnId;
    if (chip.in_game && validPosition(columnId)) stackAt(s, columnId).push_back(&chip);
}

// movesDetailed must come from liftTargets for this checker before the move. The pips are taken
// from the old position, and the mileage they give decides in_game, which the hit test, relocate
// and winner all depend on.
MoveResult applyMove(MatchState& s, ChipData& chip, int32_t columnId,
                     const MovesDetailed& movesDetailed) {
    MoveResult r;
    r.moved = &chip;
    r.from = chip.chipPosition;
    r.to = columnId;
    r.pips = movePips(s, chip, columnId);
    chip.mileage += r.pips;
    useDice(s, movesDetailed, r.pips);
    // Borne off before the hit test: a checker leaving the board hits nothing on its way out.
    if (chip.mileage >= kBorneOff) chip.in_game = false;
    r.borneOff = !chip.in_game;
    r.hit = hitVictim(s, chip, columnId);
    // The hit checker leaves before the mover arrives, so the two colours do not share the target
    // stack.
    if (r.hit) sendToBar(s, *r.hit);
    relocate(s, chip, columnId);
    r.winner = winner(s);
    return r;
}

// Returns an empty list when no move exists, which is the sign that the turn has to pass. A
// start's targets hold no duplicates, because liftTargets adds each column once.
std::vector<Step> boardSteps(MatchState& s) {
    std::vector<Step> steps;
    if (!enterLesserMode(s)) return steps;
    forEachStart(s, [&](int32_t start, const ChipData& mover) {
        for (int32_t to : liftTargets(s, mover).availableColums)
            steps.push_back(Step{start, to});
        return false;
    });
    return steps;
}

// The step must come from boardSteps on the same state: the top checker of step.from is used
// without a null check, and lesserMode must already be set for the dice to match.
MoveResult playStep(MatchState& s, const Step& step) {
    ChipData* chip = topChip(s, step.from);
    const LiftTargets targets = liftTargets(s, *chip);
    s.lesserDiceIndex = targets.lesserDiceIndex;
    return applyMove(s, *chip, step.to, targets.movesDetailed);
}

int32_t checkersInGame(const MatchState& s, int32_t color) {
    int32_t n = 0;
    for (const Stack& stack : s.GameColumns) {
        for (const ChipData* chip : stack) {
            if (chip->in_game && chip->color == color) ++n;
        }
    }
    return n;
}

int32_t winner(const MatchState& s) {
    // The human is the winner also when both colours run out in the same check.
    if (checkersInGame(s, 1) == 0) return 1;
    if (checkersInGame(s, 2) == 0) return 2;
    return 0;
}

void readThrow(MatchState& s, int32_t die1, int32_t die2) {
    s.lesserMode = false;
    s.lesserDiceIndex = 0;
    s.diceValue1 = die1;
    s.diceValue2 = die2;
    s.availableMoves = {die1, die2};
    // A double gives four entries, so a 3 and 3 can be played as up to 12 pips.
    if (die1 == die2) s.availableMoves = {die1, die2, die1, die2};
    // The head limit is per turn, so a new throw has to clear the count or the head would stay
    // closed.
    s.headMoves = 0;
}

// Dice 2 and 5 make player 1 the starter. On equal dice the current player and both dice values
// stay as they were, and only availableMoves is emptied.
int32_t settleOpening(MatchState& s) {
    s.availableMoves.clear();
    if (s.diceValue1 == s.diceValue2) return 0;
    // Die 2 stands for player 1, die 1 for player 2.
    s.currentPlayer = s.diceValue1 < s.diceValue2 ? 1 : 2;
    s.diceValue1 = 0;
    s.diceValue2 = 0;
    return s.currentPlayer;
}

// Player 1 becomes 2 within the same round; player 2 becomes 3, which wraps to 1 and opens the
// next round.
bool passTurn(MatchState& s) {
    s.currentPlayer += 1;
    if (s.currentPlayer <= 2) return false;
    s.currentPlayer = 1;
    s.roundNumber += 1;
    return true;
}

int32_t diceLeft(const MatchState& s) {
    int32_t k = 0;
    for (int32_t v : s.availableMoves) {
        if (v > 0) ++k;
    }
    return k;
}

bool checkQuart(const MatchState& s, int32_t q) {
    return countQuart(s, q) > 0;
}

// Counts colour 2 whoever is to move, unlike the measures below that follow currentPlayer.
// Checkers on a bar are left out, as the loop stops at kPoints.
int32_t countQuart(const MatchState& s, int32_t q) {
    int32_t count = 0;
    for (int32_t position = 1; position <= kPoints; ++position) {
        if (detectQuart(position) != q) continue;
        for (const ChipData* chip : stackAt(s, position)) {
            if (chip->in_game && chip->color == 2) ++count;
        }
    }
    return count;
}

namespace {

template <typename Fn>
void forPlayerChips(const MatchState& s, bool isCol, bool ignore4, Fn&& fn) {
    for (int32_t position = 1; position < kPositions; ++position) {
        const Stack& stack = stackAt(s, position);
        if (isCol && stack.size() <= 1) continue;
        if (ignore4 && detectQuart(position) == 4) continue;
        for (const ChipData* chip : stack) {
            if (chip->in_game && chip->color == s.currentPlayer) fn(*chip);
        }
    }
}

}  // namespace

int32_t getWorstMileage(const MatchState& s, bool isCol, bool ignore4) {
    int32_t worst = 999;
    forPlayerChips(s, isCol, ignore4,
                   [&](const ChipData& chip) { worst = std::min(worst, chip.mileage); });
    return worst;
}

// Starting from 0 means a lone bar checker with mileage -1 also gives 0, so 0 does not prove that
// a checker was found.
int32_t getBestMileage(const MatchState& s, bool isCol, bool ignore4) {
    int32_t best = 0;
    forPlayerChips(s, isCol, ignore4,
                   [&](const ChipData& chip) { best = std::max(best, chip.mileage); });
    return best;
}

int32_t getBestMileageInQuart(const MatchState& s, int32_t q) {
    int32_t best = 0;
    for (int32_t position = 1; position <= kPoints; ++position) {
        if (detectQuart(position) != q) continue;
        for (const ChipData* chip : stackAt(s, position)) {
            if (chip->in_game && chip->color == s.currentPlayer)
                best = std::max(best, chip->mileage);
        }
    }
    return best;
}

int32_t biggestColumn(const MatchState& s) {
    int32_t best = 1;
    std::size_t most = 0;
    for (int32_t position = 1; position <= kPoints; ++position) {
        // The strict comparison keeps the lowest point on ties: with three checkers on both 5 and
        // 9 it returns 5.
        const std::size_t n = stackAt(s, position).size();
        if (topColor(s, position) == s.currentPlayer && n > most) {
            most = n;
            best = position;
        }
    }
    return best;
}

bool isDominating(const MatchState& s, int32_t q) {
    int32_t own = 0;
    int32_t other = 0;
    for (int32_t position = 1; position <= kPoints; ++position) {
        if (detectQuart(position) != q) continue;
        for (const ChipData* chip : stackAt(s, position)) {
            if (!chip->in_game) continue;
            if (chip->color == s.currentPlayer) {
                ++own;
            } else if (chip->color == opponentOf(s.currentPlayer)) {
                ++other;
            }
        }
    }
    return own > other;
}

// A checker with mileage 20 adds 4. One on a bar adds 25, because its mileage of -1 also counts
// the step back onto the board.
int32_t pipCount(const MatchState& s, int32_t color) {
    int32_t pips = 0;
    for (int32_t position = 1; position < kPositions; ++position) {
        for (const ChipData* chip : stackAt(s, position)) {
            if (chip->in_game && chip->color == color) pips += kBorneOff - chip->mileage;
        }
    }
    return pips;
}

}  // namespace rules
