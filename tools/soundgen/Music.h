#pragma once

#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

// The background music: quiet, unhurried tracks of plucked chords, a soft pad, a bass line and a
// marimba-like melody, each a whole number of bars so it ends on the beat.
std::vector<Clip> MusicTracks();

}  // namespace soundgen
