#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform::audio {

// Plays nothing and keeps account of what would play: for headless runs and tests, and the game's
// fallback when no audio device opens. A voice sounds for its clip's length (forever if looping)
// as the frames advance; clips load from real files, so lengths and load errors match the device.
class SilentOutput : public AudioOutput {
public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
        bool streamed;
        VoiceId voice;
    };

    bool Load(AudioClip& clip, std::string& error) override;
    void Unload(const AudioClip& clip) override;
    VoiceId Play(const AudioClip& clip, float volume, bool loop, std::string& error) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void StopAll() override { voices_.clear(); }
    void Advance(double dt) override;
    bool silent() const override { return true; }

    // The latest starts kept, so a headless run of thousands of matches stays flat.
    static constexpr std::size_t kMaxPlayed = 256;

    // The latest kMaxPlayed starts, oldest first.
    const std::deque<Played>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }
    // The clips sounding now, in the order they started.
    std::vector<std::string> Sounding() const;
    // A sounding voice's volume; -1 when it is not sounding.
    float VolumeOf(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id;
        std::uint32_t clip;
        std::string name;
        double remaining;
        bool loop;
        bool streamed;
        float volume;
    };
    std::map<std::uint32_t, bool> loaded_;
    std::vector<Voice> voices_;
    std::deque<Played> played_;
    VoiceId next_ = 1;
};

}  // namespace platform::audio
