/*
 * Keeps the books of a sound card without making sound. Play adds a voice holding its clip's
 * length, Advance counts that down each frame, and a voice counts as playing exactly as long as it
 * is in the list. A separate, bounded log of starts outlives the voices.
 */
#include "platform/audio/SilentOutput.h"

#include <algorithm>

#include "platform/audio/ClipProbe.h"

namespace platform::audio {

bool SilentOutput::Load(AudioClip& clip, std::string& error) {
    if (!ProbeClipLength(clip.file, clip.length, error)) return false;
    loaded_[clip.id] = true;
    return true;
}

void SilentOutput::Unload(const AudioClip& clip) {
    loaded_.erase(clip.id);
    // Voices of the clip end with it, as they do on the device.
    std::erase_if(voices_, [&](const Voice& v) { return v.clip == clip.id; });
}

VoiceId SilentOutput::Play(const AudioClip& clip, float volume, bool loop, std::string& error) {
    if (!loaded_.count(clip.id)) {
        error = "the clip \"" + clip.name + "\" is not loaded";
        return 0;
    }
    // One music stream, as on the device.
    if (clip.streamed) std::erase_if(voices_, [](const Voice& v) { return v.streamed; });
    const VoiceId id = next_++;
    volume = std::clamp(volume, 0.0f, 1.0f);
    voices_.push_back({id, clip.id, clip.name, clip.length, loop, clip.streamed, volume});
    played_.push_back({clip.name, volume, loop, clip.streamed, id});
    // The 257th start pushes out the oldest entry.
    if (played_.size() > kMaxPlayed) played_.pop_front();
    return id;
}

void SilentOutput::Stop(VoiceId voice) {
    std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

void SilentOutput::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : voices_) {
        if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

bool SilentOutput::IsPlaying(VoiceId voice) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.id == voice; });
}

void SilentOutput::Advance(double dt) {
    for (Voice& v : voices_)
        v.remaining -= dt;
    // A 0.5 second clip ends on the second frame of 0.25. The small margin absorbs rounding left
    // by repeated subtraction; looping voices go below zero and stay.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 1e-9; });
}

std::vector<std::string> SilentOutput::Sounding() const {
    std::vector<std::string> names;
    for (const Voice& v : voices_)
        names.push_back(v.name);
    return names;
}

float SilentOutput::VolumeOf(VoiceId voice) const {
    for (const Voice& v : voices_) {
        if (v.id == voice) return v.volume;
    }
    return -1.0f;
}

}  // namespace platform::audio
