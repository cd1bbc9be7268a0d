/*
 * Turns a position into the network's input row by running one side's encoder twice, the mover
 * first, and closing with a flag for contact.
 */
#include "engine/eval/Features.h"

#include <algorithm>

namespace eval {
namespace {

void encodeSide(const Position& p, int32_t color, float* out) {
    const std::array<int32_t, 25> by = p.ByMileage(color);
    int32_t run = 0;
    int32_t longest = 0;
    int32_t outside = 0;
    for (int32_t m = 0; m < 24; ++m) {
        // Slot 0 of the array is the bar, so mileage m sits at m + 1.
        const int32_t n = by[static_cast<std::size_t>(m + 1)];
        float* u = out + m * kUnitsPerPoint;
        u[0] = n >= 1 ? 1.0f : 0.0f;
        u[1] = n >= 2 ? 1.0f : 0.0f;
        u[2] = n >= 3 ? 1.0f : 0.0f;
        // The three flags stop at three checkers and this unit counts the rest: five checkers give
        // 1, 1, 1 and 0.5.
        u[3] = n > 3 ? static_cast<float>(n - 3) / 4.0f : 0.0f;
        run = n > 0 ? run + 1 : 0;
        longest = std::max(longest, run);
        if (m < 18) outside += n;
    }
    float* tail = out + 24 * kUnitsPerPoint;
    const int32_t inGame = p.InGame(color);
    tail[0] = static_cast<float>(by[0]) / 2.0f;
    tail[1] = static_cast<float>(rules::kChipsPerColor - inGame) / 15.0f;
    tail[2] = static_cast<float>(p.Pips(color)) / 200.0f;
    tail[3] = static_cast<float>(longest) / 6.0f;
    // Checkers on the bar count as outside too, though the loop skips slot 0.
    tail[4] = static_cast<float>(outside + by[0]) / 15.0f;
}

}  // namespace

void encode(const Position& p, int32_t mover, float* out) {
    encodeSide(p, mover, out);
    encodeSide(p, rules::opponentOf(mover), out + kSideUnits);
    out[2 * kSideUnits] = p.Contact() ? 1.0f : 0.0f;
}

}  // namespace eval
