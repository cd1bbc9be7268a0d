/*
 * Plays effects, looping sounds and background music through audio sources on one scene object.
 * OnCreate sets up the two fixed channels and indexes the clips by name, so it has to run before a
 * sound is asked for. OnStart then launches the music routine, which plays a random track, waits
 * out its length and starts a successor. Each looping sound gets a source of its own, tracked in
 * loopSounds until it is stopped.
 */
#include "audio/SimpleAudioManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

using platform::audio::AudioSource;

void SimpleAudioManager::OnCreate() {
    AudioSource* effects = object().GetComponent<AudioSource>();
    // The scene is meant to provide the channel; without one, effects get their own.
    if (!effects) effects = object().AddComponent<AudioSource>();
    audioSource = effects;

    AudioSource* music = object().AddComponent<AudioSource>();
    music->playOnAwake = false;
    music->SetVolume(musicVolume);
    musicChannel = music;

    // Empty clips are skipped, and emplace keeps the first of two clips that share a name.
    for (const Clip& clip : audioClips) {
        if (clip) clipLinks.emplace(clip->name, clip);
    }
}

void SimpleAudioManager::OnStart() {
    nextTrack = StartRoutine(PlayMusic());
}

void SimpleAudioManager::PlayOneShot(const std::string& name) {
    if (!EffectsAllowed()) return;
    auto it = clipLinks.find(name);
    if (it == clipLinks.end() || !audioSource ||
        !audioSource->PlayOneShot(it->second, effectsVolume)) {
        platform::log::Write("No such sound: " + name);
    }
}

void SimpleAudioManager::SetVolumes(float effects, float music) {
    // Values outside 0 to 1 are clamped, so 1.5 becomes 1. The effects volume counts from the next
    // one-shot, which passes it along; the music channel is changed at once.
    effectsVolume = std::clamp(effects, 0.0f, 1.0f);
    musicVolume = std::clamp(music, 0.0f, 1.0f);
    if (AudioSource* channel = musicChannel.Get()) channel->SetVolume(musicVolume);
}

void SimpleAudioManager::PlayLoopSound(const std::string& name) {
    if (!EffectsAllowed()) return;
    auto it = clipLinks.find(name);
    if (it == clipLinks.end()) {
        platform::log::Write("No such sound: " + name);
        return;
    }
    // One loop per name: a repeated request is ignored while its source exists. An entry whose
    // source is gone falls through and gets a new one.
    if (auto playing = loopSounds.find(name); playing != loopSounds.end() && playing->second) {
        return;
    }
    AudioSource* channel = object().AddComponent<AudioSource>();
    channel->playOnAwake = false;
    channel->clip = it->second;
    channel->loop = true;
    channel->Play();
    loopSounds[name] = channel;
}

void SimpleAudioManager::StopLoopSound(const std::string& name) {
    auto it = loopSounds.find(name);
    if (it == loopSounds.end()) return;
    // The source may already be gone; the entry is erased either way.
    if (AudioSource* channel = it->second.Get()) {
        channel->Stop();
        world().Destroy(channel);
    }
    loopSounds.erase(it);
}

void SimpleAudioManager::StopAllLoops() {
    for (auto& [name, ref] : loopSounds) {
        if (AudioSource* channel = ref.Get()) {
            channel->Stop();
            world().Destroy(channel);
        }
    }
    loopSounds.clear();
}

void SimpleAudioManager::SetAudioOnOff(bool onOff) {
    audioEnabled = onOff;
    // Loops ended here do not resume when audio is switched on again; they have to be requested
    // anew.
    if (!onOff) StopAllLoops();
}

void SimpleAudioManager::SetMusicOnOff(bool onOff) {
    musicEnabled = onOff;
    // The waiting routine is left alone: it reads musicEnabled at its next round and ends there if
    // music is still off.
    if (!onOff && musicChannel) musicChannel->Stop();
}

platform::Routine SimpleAudioManager::PlayMusic() {
    if (!musicEnabled || musicSilencedForRun || musicTracks.empty() || !musicChannel) co_return;
    musicChannel->Stop();
    const auto count = static_cast<std::int32_t>(musicTracks.size());
    const Clip track = musicTracks[static_cast<std::size_t>(random->Range(0, count))];
    // A track that failed to load has no length to wait for: the music ends here rather than
    // trying again every frame.
    if (!track || track->length <= 0.0f) co_return;
    musicChannel->clip = track;
    musicChannel->loop = false;
    musicChannel->Play();
    co_await platform::Wait{track->length};
    // A fresh routine takes over, and its handle replaces the finished one so that StopMusic can
    // cancel it. No track is remembered, so the same one may come twice running.
    nextTrack = StartRoutine(PlayMusic());
}

void SimpleAudioManager::StopMusic() {
    if (musicChannel) musicChannel->Stop();
    // Stopping the channel alone would leave the waiting routine to start another track.
    if (nextTrack) StopRoutine(nextTrack);
    nextTrack = 0;
}
