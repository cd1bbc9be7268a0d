/*
 * Holds the geometry of the board and the start positions. Each colour walks points 1...24 along
 * its own path, measured as a mileage from 0 to 23, with the bar just before it at -1. In game
 * type 1 colour 2 runs against the numbering; otherwise both run with it. The mappings share these
 * numbers, so a change to one must be carried into the others.
 */
#include "engine/rules/Board.h"

namespace rules {

const std::array<int32_t, 49> movesConvertor = [] {
    std::array<int32_t, 49> table{};
    for (int32_t i = 0; i <= 48; ++i)
        table[i] = i <= 24 ? i : i - 24;
    return table;
}();

int32_t direction(int32_t gameType, int32_t color) {
    return (gameType == 1 && color == 2) ? -1 : 1;
}

// A bar acts as the point just before the path: colour 1 entering with 1 pip goes from 12 to 13,
// its mileage 0.
int32_t barSubstitute(int32_t position) {
    if (position == kBarColor1) return 12;
    if (position == kBarColor2) return 13;
    return position;
}

int32_t wrapPoint(int32_t t) {
    t %= kPoints;
    // A multiple of 24 leaves 0 and a negative number stays negative, so both are lifted: 0 gives
    // 24, -2 gives 22.
    if (t < 1) t += kPoints;
    return t;
}

// Wraps round the board without regard to bearing off: colour 1 from 12 with 3 pips gives 15, so
// the caller has to settle that case.
int32_t stepTarget(int32_t gameType, int32_t color, int32_t from, int32_t pips) {
    int32_t t = barSubstitute(from) + direction(gameType, color) * pips;
    if (color == 1 && t >= 0 && t <= 48) t = movesConvertor[static_cast<std::size_t>(t)];
    if (t > kPoints && t <= 2 * kPoints) return t - kPoints;
    if (t < 1 && t > -kPoints) return t + kPoints;
    // Only reachable with more pips than four dice give; keep it on the board all the same.
    return wrapPoint(t);
}

// The point one step past the colour's last one.
int32_t bearOffColumn(int32_t gameType, int32_t color) {
    if (color == 1) return 13;
    return gameType == 2 ? 1 : 12;
}

int32_t headPoint(int32_t color) {
    return color == 1 ? 13 : 1;
}

int32_t mileageAt(int32_t gameType, int32_t color, int32_t position) {
    if (isBar(position)) return -1;
    // Adding 24 keeps the remainder from going negative: point 5 gives 16.
    if (color == 1) return (position - 13 + kPoints) % kPoints;
    if (gameType == 2) return position - 1;
    return (12 - position + kPoints) % kPoints;
}

bool inHome(int32_t gameType, int32_t color, int32_t position) {
    if (color == 1) return position >= 7 && position <= 12;
    if (gameType == 1) return position >= 13 && position <= 18;
    return position >= 19 && position <= 24;
}

int32_t detectQuart(int32_t position) {
    return (position - 1) / 6 + 1;
}

int32_t physicalColumn(int32_t position) {
    if (isBar(position)) return kBarColumn;
    // Folds the far side over the near one, 13 onto 12 and 24 onto 1; isFarHalf tells them apart.
    if (position >= 13) return 25 - position;
    return position;
}

bool isFarHalf(int32_t position) {
    return position == kBarColor1 || (position >= 13 && position <= 24);
}

namespace {

StartTable makeTable(std::array<int32_t, kChipsPerColor> positions,
                     std::array<int32_t, kChipsPerColor> mileages) {
    return StartTable{positions, mileages};
}

}  // namespace

const StartTable& startTable(int32_t gameType, int32_t color) {
    static const StartTable classic1 =
        makeTable({5, 5, 5, 7, 7, 7, 7, 7, 13, 13, 24, 24, 24, 24, 24},
                  {16, 16, 16, 18, 18, 18, 18, 18, 0, 0, 11, 11, 11, 11, 11});
    static const StartTable classic2 =
        makeTable({1, 1, 1, 1, 1, 12, 12, 18, 18, 18, 18, 18, 20, 20, 20},
                  {11, 11, 11, 11, 11, 0, 0, 18, 18, 18, 18, 18, 16, 16, 16});
    // All 15 stand on mileage 0, which the empty list yields.
    static const StartTable long1 =
        makeTable({13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13}, {});
    static const StartTable long2 = makeTable({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {});
    if (gameType == 2) return color == 1 ? long1 : long2;
    return color == 1 ? classic1 : classic2;
}

int32_t topColor(const MatchState& s, int32_t position) {
    const ChipData* top = topChip(s, position);
    return top ? top->color : 0;
}

const ChipData* topChip(const MatchState& s, int32_t position) {
    if (position < 0 || position >= kPositions) return nullptr;
    const Stack& stack = s.GameColumns[static_cast<std::size_t>(position)];
    return stack.empty() ? nullptr : stack.back();
}

ChipData* topChip(MatchState& s, int32_t position) {
    if (position < 0 || position >= kPositions) return nullptr;
    Stack& stack = s.GameColumns[static_cast<std::size_t>(position)];
    return stack.empty() ? nullptr : stack.back();
}

std::size_t stackSize(const MatchState& s, int32_t position) {
    if (position < 0 || position >= kPositions) return 0;
    return s.GameColumns[static_cast<std::size_t>(position)].size();
}

// Goes by the length of the list alone, not by comparing dice.
bool isDouble(const MatchState& s) {
    return s.availableMoves.size() == 4;
}

}  // namespace rules
