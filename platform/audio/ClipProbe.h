#pragma once

#include <filesystem>
#include <string>

namespace platform::audio {

// The length in seconds of a WAV or Ogg Vorbis file, read without an audio device; false with a
// reason for a missing file or another format.
bool ProbeClipLength(const std::filesystem::path& file, float& seconds, std::string& error);

}  // namespace platform::audio
