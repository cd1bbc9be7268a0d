#pragma once

#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

// The background music: quiet, unhurried tracks of plucked chords, a soft pad, a bass line and a
// marimba or flute melody. Each is a whole number of bars that starts and ends in silence on a
// bar line, so the player can follow any track with any other, or with itself, without a click.
std::vector<Clip> MusicTracks();

}  // namespace soundgen
