/*
 * Turns boards into compact signed counts and back, measures them, and finds the plays a throw
 * allows. The search keeps one board per depth and tries each step the rules offer on a fresh
 * copy, going deeper until the game is won, the dice run out or no step is left. One set drops
 * turn states already reached by another order of moves, a second drops end positions already
 * recorded. The measuring code counts along a colour's own path through mileageAt, so it works for
 * either direction of travel.
 */
#include "engine/eval/Position.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "engine/rules/Rules.h"

namespace eval {

using rules::kPoints;
using rules::kPositions;

// The sign carries the colour: with -3 on a position, colour 2 counts 3 and colour 1 counts 0.
int32_t Position::Count(int32_t color, int32_t position) const {
    const int32_t n = at[static_cast<std::size_t>(position)];
    return color == 1 ? std::max(n, 0) : std::max(-n, 0);
}

int32_t Position::InGame(int32_t color) const {
    int32_t n = 0;
    for (int32_t p = 1; p < kPositions; ++p)
        n += Count(color, p);
    return n;
}

std::array<int32_t, 25> Position::ByMileage(int32_t color) const {
    std::array<int32_t, 25> out{};
    for (int32_t p = 1; p < kPositions; ++p) {
        const int32_t n = Count(color, p);
        if (n == 0) continue;
        const int32_t m = rules::mileageAt(gameType, color, p);
        // The bar's mileage of -1 lands in index 0 and mileage 23 in index 24; the clamp keeps the
        // index inside the array.
        out[static_cast<std::size_t>(std::clamp(m, -1, 23) + 1)] += n;
    }
    return out;
}

int32_t Position::Pips(int32_t color) const {
    const std::array<int32_t, 25> by = ByMileage(color);
    int32_t pips = 0;
    for (std::size_t i = 0; i < by.size(); ++i)
        pips += by[i] * (rules::kBorneOff - (static_cast<int32_t>(i) - 1));
    return pips;
}

bool Position::Contact() const {
    if (at[rules::kBarColor1] != 0 || at[rules::kBarColor2] != 0) return true;
    // Both colours are asked because the answers can differ when they travel the same way. In game
    // type 2, with colour 1 on point 13 and colour 2 on point 20, colour 1 sees a checker at
    // mileage 7 ahead of its 0, while colour 2 sees one at 12, behind its 19.
    for (int32_t color = 1; color <= 2; ++color) {
        const int32_t other = rules::opponentOf(color);
        int32_t rear = 99;
        for (int32_t p = 1; p <= kPoints; ++p) {
            if (Count(color, p) > 0) rear = std::min(rear, rules::mileageAt(gameType, color, p));
        }
        // The bars are empty by now, so a colour with nothing on the points has nobody left to
        // pass.
        if (rear == 99) return false;
        for (int32_t p = 1; p <= kPoints; ++p) {
            if (Count(other, p) > 0 && rules::mileageAt(gameType, color, p) > rear) return true;
        }
    }
    return false;
}

// One byte per position, zero bytes included. The game type is not part of it, so keys compare
// only within one game type.
std::string Position::Key() const {
    std::string key(kPositions, '\0');
    for (std::size_t i = 0; i < at.size(); ++i)
        key[i] = static_cast<char>(at[i]);
    return key;
}

Position Position::FromState(const rules::MatchState& s) {
    Position p;
    p.gameType = s.gameTypeID;
    for (int32_t position = 1; position < kPositions; ++position) {
        int32_t n = 0;
        for (const ChipData* chip : s.GameColumns[static_cast<std::size_t>(position)]) {
            if (!chip->in_game) continue;
            n += chip->color == 1 ? 1 : -1;
        }
        p.at[static_cast<std::size_t>(position)] = static_cast<int8_t>(n);
    }
    return p;
}

Position Position::Start(int32_t gameType) {
    Position p;
    p.gameType = gameType;
    for (int32_t color = 1; color <= 2; ++color) {
        for (int32_t position : rules::startTable(gameType, color).positions)
            p.at[static_cast<std::size_t>(position)] += static_cast<int8_t>(color == 1 ? 1 : -1);
    }
    return p;
}

void Board::Load(const Position& p, int32_t player, int32_t die1, int32_t die2, int32_t round) {
    state.gameTypeID = p.gameType;
    state.currentPlayer = player;
    state.roundNumber = round;
    rules::readThrow(state, die1, die2);
    state.lesserDiceIndex = 0;
    std::size_t next = 0;
    for (int32_t position = 0; position < kPositions; ++position) {
        rules::Stack& stack = state.GameColumns[static_cast<std::size_t>(position)];
        stack.clear();
        const int32_t n = p.at[static_cast<std::size_t>(position)];
        const int32_t color = n > 0 ? 1 : 2;
        for (int32_t k = 0; k < std::abs(n) && next < chips_.size(); ++k) {
            ChipData& chip = chips_[next];
            chip.color = color;
            chip.id = static_cast<int32_t>(next) + 1;
            chip.chipPosition = position;
            chip.mileage = rules::mileageAt(p.gameType, color, position);
            chip.in_game = true;
            // The stacks point into this board's own chips_, so the pointers are good only while
            // the board lives.
            stack.push_back(&chips_[next++]);
        }
    }
}

namespace {

// What decides the rest of the turn: the board, the dice left, the head counter, the lesser rule.
std::string turnKey(const rules::MatchState& s) {
    std::string key = Position::FromState(s).Key();
    for (int32_t v : s.availableMoves)
        key.push_back(static_cast<char>(v));
    key.push_back(static_cast<char>(s.headMoves > 0 ? 1 : 0));
    key.push_back(static_cast<char>(s.lesserMode ? 1 : 0));
    return key;
}

class Walk {
public:
    explicit Walk(int64_t* visited) : visited_(visited) {}

    std::vector<Play> Run(const rules::MatchState& s) {
        Board& root = Node(0);
        root.CopyFrom(s);
        Expand(root.state, 1);
        if (plays_.empty()) plays_.push_back(Play{{}, Position::FromState(s)});
        return std::move(plays_);
    }

private:
    void Expand(rules::MatchState& node, int depth) {
        if (rules::winner(node) != 0 || rules::diceLeft(node) == 0) return Leaf(node);
        const std::vector<Step> steps = boardSteps(node);
        if (steps.empty()) return Leaf(node);
        for (const Step& step : steps) {
            Board& child = Node(depth);
            // Siblings share the board of their depth, so it is overwritten from the parent before
            // each step.
            child.CopyFrom(node);
            playStep(child.state, step);
            if (visited_) ++*visited_;
            // Another order of the same moves got there first.
            if (!seen_.insert(turnKey(child.state)).second) continue;
            path_.push_back(step);
            Expand(child.state, depth + 1);
            path_.pop_back();
        }
    }

    void Leaf(const rules::MatchState& node) {
        // Nothing was played: Run adds the unchanged position itself.
        if (path_.empty()) return;
        Position end = Position::FromState(node);
        if (!ends_.insert(end.Key()).second) return;
        plays_.push_back(Play{path_, end});
    }

    Board& Node(int depth) {
        // The pool holds pointers so that growing it leaves the boards where they are: Expand
        // still holds references to shallower ones.
        while (pool_.size() <= static_cast<std::size_t>(depth))
            pool_.push_back(std::make_unique<Board>());
        return *pool_[static_cast<std::size_t>(depth)];
    }

    int64_t* visited_;
    std::vector<std::unique_ptr<Board>> pool_;
    std::unordered_set<std::string> seen_;
    std::unordered_set<std::string> ends_;
    std::vector<Step> path_;
    std::vector<Play> plays_;
};

}  // namespace

std::vector<Play> legalPlays(const rules::MatchState& s, int64_t* visited) {
    return Walk(visited).Run(s);
}

std::vector<Play> legalPlays(const Position& p, int32_t player, int32_t die1, int32_t die2,
                             int32_t round, int64_t* visited) {
    Board board;
    board.Load(p, player, die1, die2, round);
    return legalPlays(board.state, visited);
}

}  // namespace eval
