#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform::audio {

// A sound loaded by name. Decoded clips are held in memory and may play on many voices at once;
// a streamed clip (music) is read from its file while it plays, one at a time.
struct AudioClip {
    std::string name;
    std::filesystem::path file;
    float length = 0.0f;  // seconds
    bool streamed = false;
    std::uint32_t id = 0;  // the output's handle
};

// One playing sound; 0 is none. A finished voice's id stays finished.
using VoiceId = std::uint64_t;

// Where sound goes: the sound card through SDL2_mixer, or nowhere (headless, no device) while
// keeping account of what would play. Main thread only.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Fills in the clip's length and handle; false with a reason when the file cannot be used.
    virtual bool Load(AudioClip& clip, std::string& error) = 0;
    virtual void Unload(const AudioClip& clip) = 0;

    // Starts the clip at volume 0..1, once or looping. A streamed clip replaces the streamed
    // clip playing before it. 0 (with a reason) when it cannot start.
    virtual VoiceId Play(const AudioClip& clip, float volume, bool loop, std::string& error) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void StopAll() = 0;

    // The frame's real (unscaled) duration; the silent output's voices end by it.
    virtual void Advance(double /*dt*/) {}
    virtual bool silent() const = 0;
};

}  // namespace platform::audio
