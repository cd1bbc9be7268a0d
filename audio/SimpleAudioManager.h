#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"

// The one sound manager: effects by name on one channel, named loops on channels of their own,
// and background music, a random track after another for as long as music is on.
class SimpleAudioManager : public platform::Component {
public:
    using Clip = std::shared_ptr<const platform::audio::AudioClip>;

    bool audioEnabled = true;
    bool musicEnabled = true;
    float musicVolume = 0.5f;
    // The player's loudness of the effects, 0...1, over each effect's own.
    float effectsVolume = 1.0f;
    // Every effect; a clip's name is the name callers play it by.
    std::vector<Clip> audioClips;
    std::vector<Clip> musicTracks;
    // Silence for this run only (the command line): nothing plays whatever the switches say,
    // and nothing is stored.
    bool audioSilencedForRun = false;
    bool musicSilencedForRun = false;
    // The music's choice of tracks; a stream of the run's seed of its own unless a test hands in
    // a source.
    platform::Random* random = &platform::RunStream("music");

    // --- state ---
    std::map<std::string, Clip> clipLinks;
    std::map<std::string, platform::ObjectRef<platform::audio::AudioSource>> loopSounds;
    // The channel found on the object at creation: every one-shot effect plays on it.
    platform::ObjectRef<platform::audio::AudioSource> audioSource;
    platform::ObjectRef<platform::audio::AudioSource> musicChannel;
    platform::RoutineId nextTrack = 0;

    // Plays the effect once over whatever already plays, if effects are on.
    void PlayOneShot(const std::string& name);
    // Starts the effect looping on a channel of its own, unless it loops already.
    void PlayLoopSound(const std::string& name);
    void StopLoopSound(const std::string& name);
    // Turning effects off stops every loop; turning them on brings none back.
    void SetAudioOnOff(bool onOff);
    // Turning music off stops the track at once; turning it on lets the waiting routine go on.
    void SetMusicOnOff(bool onOff);
    // The player's loudness of effects and music (0...1 each), the music's at once.
    void SetVolumes(float effects, float music);
    // The music routine: one random track, its length, then the next routine.
    platform::Routine PlayMusic();
    void StopMusic();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    bool EffectsAllowed() const { return audioEnabled && !audioSilencedForRun; }
    void StopAllLoops();
};
