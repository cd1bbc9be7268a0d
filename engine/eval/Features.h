#pragma once

#include <cstdint>

#include "engine/eval/Position.h"

// What the network sees of a position, always from the side of the player to move: its own
// checkers first, then the other colour's, each along its own path, so swapping the sides of a
// position swaps the two halves.
namespace eval {

// Units per side: four per mileage, then the bar, the borne-off checkers, the pips, the longest
// run of held points (the six-in-a-row rule) and the checkers still outside home; then contact.
constexpr int32_t kUnitsPerPoint = 4;
constexpr int32_t kSideUnits = 24 * kUnitsPerPoint + 5;
constexpr int32_t kInputs = 2 * kSideUnits + 1;
// Changes whenever the meaning of an input changes: weights of another layout are refused.
constexpr uint32_t kFeatureLayout = 1;

// Writes kInputs values for `p` with `mover` to move.
void encode(const Position& p, int32_t mover, float* out);

}  // namespace eval
