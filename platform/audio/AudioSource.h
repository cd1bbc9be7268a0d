#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Component.h"

namespace platform::audio {

// A sound channel on an object: its clip played once or in a loop, with a volume, plus any
// number of overlapping one-shots. A streamed clip plays on the output's one music stream. Its
// sounds stop when it is disabled, its object deactivated or destroyed.
class AudioSource : public Component {
public:
    AudioSource() = default;

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    // Starts the clip when the source becomes active.
    bool playOnAwake = false;

    float volume() const { return volume_; }
    // 0..1; the clip playing takes it at once, one-shots keep theirs.
    void SetVolume(float volume);

    // (Re)starts the clip from its beginning; false, with error() telling why, when it cannot.
    bool Play();
    void Stop();
    bool isPlaying() const;
    // Plays `oneShot` at volume × volumeScale over whatever already plays.
    bool PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    // Stops the clip and the one-shots.
    void StopAll();

    const std::string& error() const { return error_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    VoiceId voice_ = 0;
    std::vector<VoiceId> oneShots_;
    float volume_ = 1.0f;
    std::string error_;
};

}  // namespace platform::audio
