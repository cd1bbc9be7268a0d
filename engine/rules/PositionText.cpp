/*
 * Converts between a match state, a Position and the one-line position text. positionOf reads the
 * columns into a Position, positionText writes it out, parsePositionText checks a text and gives a
 * Position or a reason, and setUp puts its checkers on a match. Points are in colour 1's count
 * throughout, with boardPosition as the one mapping to the board in both directions. Borne-off
 * checkers are not written but derived from the total of each side.
 */
#include "engine/rules/PositionText.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace rules {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    // getline gives no empty field after a final separator, so it is added here: "1,2," makes
    // three parts and is then refused for its count instead of passing as two.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// A whole number with an optional sign and at most two digits: a count of checkers.
std::optional<int32_t> Count(const std::string& s) {
    // Skips the sign, so "-" alone and "123" are refused while "+5" is 5. Two digits at most also
    // keep atoi from overflowing.
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (s.size() <= i || s.size() - i > 2) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    }
    return std::atoi(s.c_str());
}

}  // namespace

// Searches for the column where `color` would have the mileage that belongs to the point: with 25
// as the borne-off mileage, point 6 is mileage 19. Returns 0 when no column fits.
int32_t boardPosition(int32_t gameType, int32_t color, int32_t point) {
    const int32_t mileage = kBorneOff - point;
    for (int32_t p = 1; p <= kPoints; ++p) {
        if (mileageAt(gameType, color, p) == mileage) return p;
    }
    return 0;
}

Position positionOf(const MatchState& s) {
    Position p;
    p.gameType = s.gameTypeID;
    p.sideToMove = s.currentPlayer == 2 ? 2 : 1;
    for (int32_t k = 1; k <= kPoints; ++k) {
        const int32_t at = boardPosition(s.gameTypeID, 1, k);
        const int32_t n = static_cast<int32_t>(stackSize(s, at));
        // The sign follows the top checker's colour; an empty column gives 0 either way.
        p.points[static_cast<std::size_t>(k - 1)] = topColor(s, at) == 2 ? -n : n;
    }
    p.bar[0] = static_cast<int32_t>(stackSize(s, barOf(1)));
    p.bar[1] = static_cast<int32_t>(stackSize(s, barOf(2)));
    return p;
}

std::string positionText(const Position& p) {
    std::string text = p.gameType == 2 ? "L" : "C";
    text += std::to_string(p.sideToMove) + "/";
    for (std::size_t k = 0; k < p.points.size(); ++k) {
        if (k > 0) text += ",";
        text += std::to_string(p.points[k]);
    }
    return text + "/" + std::to_string(p.bar[0]) + "," + std::to_string(p.bar[1]);
}

std::string positionText(const MatchState& s) {
    return positionText(positionOf(s));
}

// Checks the shape first, then each count, then the totals, and returns the reason for the first
// failure.
PositionParse parsePositionText(const std::string& text) {
    auto refuse = [](std::string why) { return PositionParse{std::nullopt, std::move(why)}; };
    const std::vector<std::string> parts = Split(text, '/');
    if (parts.size() != 3)
        return refuse("expected three parts separated by '/': variant and side, 24 points, bars");
    Position p;
    const std::string& head = parts[0];
    if (head.size() != 2 || (head[0] != 'C' && head[0] != 'L'))
        return refuse("the first part is C (classic) or L (long) and the side to move, 1 or 2");
    p.gameType = head[0] == 'L' ? 2 : 1;
    if (head[1] != '1' && head[1] != '2') return refuse("the side to move is 1 or 2");
    p.sideToMove = head[1] - '0';

    const std::vector<std::string> points = Split(parts[1], ',');
    if (points.size() != static_cast<std::size_t>(kPoints))
        return refuse("expected 24 point counts, found " + std::to_string(points.size()));
    std::array<int32_t, 2> onBoard{};
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::optional<int32_t> n = Count(points[k]);
        if (!n)
            return refuse("point " + std::to_string(k + 1) + " is not a count: \"" + points[k] +
                          "\"");
        p.points[k] = *n;
        // A count of -5 adds 5 to the computer's total; the sign only picks the side.
        onBoard[*n < 0 ? 1 : 0] += std::abs(*n);
    }
    const std::vector<std::string> bars = Split(parts[2], ',');
    if (bars.size() != 2)
        return refuse("expected the two bar counts, the player's and the computer's");
    for (std::size_t c = 0; c < 2; ++c) {
        const std::optional<int32_t> n = Count(bars[c]);
        // Count accepts a sign, so a negative bar has to be refused separately.
        if (!n || *n < 0) return refuse("a bar count is not a count: \"" + bars[c] + "\"");
        p.bar[c] = *n;
        onBoard[c] += *n;
    }
    if (p.gameType == 2 && (p.bar[0] > 0 || p.bar[1] > 0))
        return refuse("the long variant has no hits, so no checker on a bar");
    const char* side[2] = {"the player", "the computer"};
    for (std::size_t c = 0; c < 2; ++c) {
        // The totals include the bars, so they can be checked only now. This limit also keeps the
        // borne-off number in setUp from going below zero.
        if (onBoard[c] > kChipsPerColor)
            return refuse(std::string(side[c]) + " has " + std::to_string(onBoard[c]) +
                          " checkers, more than 15");
        if (onBoard[c] == 0)
            return refuse(std::string(side[c]) + " has no checker left: the match is over");
    }
    return PositionParse{p, {}};
}

void setUp(const Position& p, OwnedMatch& m) {
    // Set before any checker is placed, because Place works out the mileage from the game type.
    m.state.gameTypeID = p.gameType;
    m.state.currentPlayer = p.sideToMove;
    std::array<int32_t, 2> placed{};
    for (int32_t k = 1; k <= kPoints; ++k) {
        const int32_t n = p.points[static_cast<std::size_t>(k - 1)];
        if (n == 0) continue;
        const int32_t color = n > 0 ? 1 : 2;
        // Colour 1 is passed for both sides, since the points are in its count; Place then takes
        // the mileage from the checker's own colour.
        m.Place(color, boardPosition(p.gameType, 1, k), std::abs(n));
        placed[static_cast<std::size_t>(color - 1)] += std::abs(n);
    }
    for (int32_t color = 1; color <= 2; ++color) {
        const std::size_t c = static_cast<std::size_t>(color - 1);
        if (p.bar[c] > 0) m.Place(color, barOf(color), p.bar[c]);
        // Whatever is neither on a point nor on the bar is off: 10 placed and 2 on the bar leave
        // 3.
        m.BearOff(color, kChipsPerColor - placed[c] - p.bar[c]);
    }
}

}  // namespace rules
