#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Event.h"

namespace platform {
class World;
}

namespace platform::audio {

class SilentOutput;

// The sound of one World, kept as its service: the output and the clips loaded by name.
class AudioSystem {
public:
    AudioSystem(World& world, std::unique_ptr<AudioOutput> output);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The installed one; a silent one is installed when there is none yet.
    static AudioSystem& Of(World& world);
    // The sound card. When no device opens the game goes on silent, after one log line that says
    // why. Install before loading clips: a new system starts with none.
    static AudioSystem& InstallDevice(World& world);
    static AudioSystem& InstallSilent(World& world);

    AudioOutput& output() { return *output_; }
    bool silent() const { return output_->silent(); }
    // The silent output, to see what would have played; null on the device.
    SilentOutput* silentOutput();

    // Loads `file` (WAV or Ogg Vorbis) as the clip `name`, replacing a clip of that name. Streamed
    // clips (music) are read while they play. On failure: one log line and null.
    std::shared_ptr<const AudioClip> LoadClip(const std::string& name,
                                              const std::filesystem::path& file,
                                              bool streamed = false);
    // Every .wav and .ogg file directly in `folder`, named by file name without extension, in
    // name order. Returns how many loaded.
    int LoadFolder(const std::filesystem::path& folder, bool streamed = false);
    std::shared_ptr<const AudioClip> FindClip(const std::string& name) const;
    std::vector<std::string> ClipNames() const;
    void UnloadClip(const std::string& name);

    VoiceId Play(const AudioClip& clip, float volume, bool loop, std::string& error);

private:
    World* world_;
    std::unique_ptr<AudioOutput> output_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::uint32_t nextClipId_ = 1;
    ListenerId afterUpdateListener_ = 0;
};

}  // namespace platform::audio
