#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The vocabulary of the board: positions, paths, the checker record and the match state the rules
// read. Everything here is plain data and free functions, so a test can set up a position in a
// few lines without a scene.

// The rule-relevant fields of one checker. Whoever holds a match state owns its checkers' records
// (the game controller, OwnedMatch, MatchCopy); the stacks point at them, and a scene checker only
// names the record it shows.
struct ChipData {
    int32_t color = 1;
    int32_t id = 1;
    // Pips travelled from the first point of the colour's path; -1 on a bar, 24 once borne off.
    int32_t mileage = 0;
    // 0...26; for a borne-off checker the bear-off column it left by.
    int32_t chipPosition = 0;
    bool in_game = true;
};

namespace rules {

constexpr int32_t kPoints = 24;
constexpr int32_t kPositions = 27;
constexpr int32_t kChipsPerColor = 15;
// The bar of colour c is 27 - c.
constexpr int32_t kBarColor2 = 25;
constexpr int32_t kBarColor1 = 26;
constexpr int32_t kBarColumn = 13;
constexpr int32_t kBorneOff = 24;

constexpr int32_t barOf(int32_t color) {
    return 27 - color;
}
constexpr bool isBar(int32_t position) {
    return position == kBarColor1 || position == kBarColor2;
}
constexpr int32_t opponentOf(int32_t player) {
    return 3 - player;
}

// Folds colour 1's raw targets back into 1...24; elements 13...36 are also colour 1's path order.
extern const std::array<int32_t, 49> movesConvertor;

// +1, except -1 for colour 2 in game type 1.
int32_t direction(int32_t gameType, int32_t color);
// A position with the bars read as the points they move from: 26 as 12, 25 as 13.
int32_t barSubstitute(int32_t position);
// Wraps any integer into 1...24.
int32_t wrapPoint(int32_t t);
// The column id reached from `from` by `pips` (>= 1) along the colour's path.
int32_t stepTarget(int32_t gameType, int32_t color, int32_t from, int32_t pips);
// 13 for colour 1; 1 for colour 2 in type 2, 12 in type 1.
int32_t bearOffColumn(int32_t gameType, int32_t color);
// The head points of type 2: 13 for colour 1, 1 for colour 2.
int32_t headPoint(int32_t color);
// The mileage a checker of the colour has on point 1...24 (0...23), -1 on its bar.
int32_t mileageAt(int32_t gameType, int32_t color, int32_t position);
// Whether a point lies in the colour's home: 7...12 for colour 1, 13...18 (type 1) or 19...24
// (type 2) for colour 2. The bars lie in no home.
bool inHome(int32_t gameType, int32_t color, int32_t position);
// ⌊(p - 1) / 6⌋ + 1: 1...4 for the points, 5 for the bars.
int32_t detectQuart(int32_t position);

// Physical placement: the board column (1...13) of a position and whether it stacks from the far
// end. Points 1...12 and bar 25 stack from the near end, 13...24 and bar 26 from the far end.
int32_t physicalColumn(int32_t position);
bool isFarHalf(int32_t position);

// Start tables: entry id - 1 gives a checker's position and mileage.
struct StartTable {
    std::array<int32_t, kChipsPerColor> positions;
    std::array<int32_t, kChipsPerColor> mileages;
};
const StartTable& startTable(int32_t gameType, int32_t color);

// A position's checkers, bottom first: the last is its top checker. Read through a const match it
// hands out const checkers only, so a read-only view of a match cannot write the board.
class Stack {
public:
    using iterator = ChipData**;
    using const_iterator = const ChipData* const*;

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    ChipData* operator[](std::size_t i) { return items_[i]; }
    const ChipData* operator[](std::size_t i) const { return items_[i]; }
    ChipData* front() { return items_.front(); }
    const ChipData* front() const { return items_.front(); }
    ChipData* back() { return items_.back(); }
    const ChipData* back() const { return items_.back(); }
    iterator begin() { return items_.data(); }
    iterator end() { return items_.data() + items_.size(); }
    const_iterator begin() const { return items_.data(); }
    const_iterator end() const { return items_.data() + items_.size(); }

    void push_back(ChipData* chip) { items_.push_back(chip); }
    void pop_back() { items_.pop_back(); }
    void clear() { items_.clear(); }
    void reserve(std::size_t n) { items_.reserve(n); }
    iterator erase(iterator first, iterator last) {
        const auto i = first - items_.data();
        items_.erase(items_.begin() + i, items_.begin() + (last - items_.data()));
        return items_.data() + i;
    }
    iterator erase(iterator at) {
        const auto i = at - items_.data();
        items_.erase(items_.begin() + i);
        return items_.data() + i;
    }
    bool operator==(const Stack&) const = default;

private:
    std::vector<ChipData*> items_;
};

// Everything the rules read and write: the stacks and the current throw. The game controller
// owns one and changes it only through the rules; tests and look-ahead build one of their own.
struct MatchState {
    int32_t gameTypeID = 1;
    // Indexed by position; the last element of a stack is its top checker.
    std::array<Stack, kPositions> GameColumns{};
    // 0 = nobody yet (opening roll), 1 = the human, 2 = the computer.
    int32_t currentPlayer = 1;
    // The dice of the current throw; a used die is set to 0, never removed.
    std::vector<int32_t> availableMoves;
    int32_t diceValue1 = 1;
    int32_t diceValue2 = 1;
    int32_t roundNumber = 1;
    int32_t headMoves = 0;
    bool lesserMode = false;
    int32_t lesserDiceIndex = 0;
};

// The colour of a position's top checker, 0 when empty (or not a position).
int32_t topColor(const MatchState& s, int32_t position);
const ChipData* topChip(const MatchState& s, int32_t position);
ChipData* topChip(MatchState& s, int32_t position);
std::size_t stackSize(const MatchState& s, int32_t position);
bool isDouble(const MatchState& s);

}  // namespace rules
