#pragma once

#include "tools/soundgen/Synth.h"

namespace soundgen {

// The interface and board sounds, each from a fixed seed.
Clip ButtonPress();
Clip Click();
// Two dice thrown onto a wooden board: a run of impacts that come closer together and weaker as
// the dice settle, each a hard tick of the die's edge over the board's hollow ring.
Clip Dice();
// A checker set down hard on the board: a low wooden thud.
Clip Boom();

}  // namespace soundgen
