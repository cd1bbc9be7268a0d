/*
 * Plays sounds for one component through the world's AudioSystem. The main clip has a single voice
 * handle and one-shots gather in a list of their own, so Stop touches only the clip while StopAll,
 * which disabling also runs, ends both. The stored volume feeds every later start.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace platform::audio {

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_) AudioSystem::Of(world()).output().SetVolume(voice_, volume_);
}

bool AudioSource::Play() {
    AudioSystem& audio = AudioSystem::Of(world());
    if (voice_) audio.output().Stop(voice_);
    voice_ = 0;
    if (!clip) {
        error_ = "no clip to play";
        return false;
    }
    voice_ = audio.Play(*clip, volume_, loop, error_);
    return voice_ != 0;
}

void AudioSource::Stop() {
    if (!voice_) return;
    AudioSystem::Of(world()).output().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    return voice_ && AudioSystem::Of(world()).output().IsPlaying(voice_);
}

bool AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        error_ = "no clip to play";
        return false;
    }
    AudioSystem& audio = AudioSystem::Of(world());
    // Finished voices are dropped here, so the list does not grow with every shot ever played.
    std::erase_if(oneShots_, [&](VoiceId v) { return !audio.output().IsPlaying(v); });
    // At volume 0.8 and scale 2 this asks for 1.6, which both outputs clamp to 1.
    const VoiceId v = audio.Play(*oneShot, volume_ * std::max(volumeScale, 0.0f), false, error_);
    if (v) oneShots_.push_back(v);
    return v != 0;
}

void AudioSource::StopAll() {
    // Leaving early avoids Of(), which would install a silent system in a world that has none.
    if (!voice_ && oneShots_.empty()) return;
    AudioSystem& audio = AudioSystem::Of(world());
    for (VoiceId v : oneShots_)
        audio.output().Stop(v);
    oneShots_.clear();
    Stop();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    StopAll();
}

}  // namespace platform::audio
