#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace platform::audio {

// The sound card through SDL2_mixer: decoded clips on mixing channels (as many overlapping as
// needed), streamed clips on its one music stream. Null, with the reason, when no audio device
// opens (no sound card, no sound server, a wrong SDL_AUDIODRIVER).
std::unique_ptr<AudioOutput> OpenMixerOutput(std::string& error);

}  // namespace platform::audio
