/*
 * Plays clips on the sound card through SDL2_mixer, with decoded clips on mixing channels and
 * streamed ones on the single music stream. Load files each clip under its id in one of two maps,
 * and Play picks the path by the map that holds the id. Channels are reused, so a voice id pairs
 * the channel with a count of starts on it; Stop, SetVolume and IsPlaying check that count first,
 * and a stale id cannot touch a newer sound. OpenMixerOutput brings the library up, and the
 * output's destructor takes it down again.
 */
#include "platform/audio/MixerOutput.h"

#include <algorithm>
#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include "platform/audio/ClipProbe.h"

namespace platform::audio {

namespace {

// Real channel numbers stay below kMostChannels, so this value can never be mistaken for one.
constexpr std::uint32_t kMusic = 0xFFFFFFFFu;  // the channel part of a music voice
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

// Generation 3 on channel 5 gives 0x0000000300000005. Play raises the count before using it, so
// the first start on channel 0 is already nonzero and differs from "no voice".
VoiceId MakeVoice(std::uint32_t generation, std::uint32_t channel) {
    return (VoiceId{generation} << 32) | channel;
}
std::uint32_t ChannelOf(VoiceId v) {
    return static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
}
std::uint32_t GenerationOf(VoiceId v) {
    return static_cast<std::uint32_t>(v >> 32);
}
// Adding 0.5 rounds to the nearest step of the mixer's 0 to 128 range: 0.7 gives 89.6, then 90.1,
// then 90.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

class MixerOutput : public AudioOutput {
public:
    MixerOutput() : generations_(kFirstChannels, 0) {}

    // Sounds are halted and their data freed while the mixer is still open; only then do the mixer
    // and SDL's audio subsystem close, in the reverse order of opening.
    ~MixerOutput() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [id, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        for (auto& [id, music] : musics_)
            Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Load(AudioClip& clip, std::string& error) override {
        const std::string path = clip.file.string();
        float probed = 0.0f;
        std::string probeError;
        // A failed probe does not reject the file by itself. The mixer still gets to try it, and
        // the probe's reason is reported only if the mixer fails too, so a missing file reads as
        // "sound file not found".
        const bool known = ProbeClipLength(clip.file, probed, probeError);
        if (clip.streamed) {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            if (!music) {
                error = known ? "cannot stream " + path + ": " + Mix_GetError() : probeError;
                return false;
            }
            musics_[clip.id] = music;
            clip.length = known ? probed : static_cast<float>(Mix_MusicDuration(music));
            return true;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            error = known ? "cannot decode " + path + ": " + Mix_GetError() : probeError;
            return false;
        }
        // The converter's buffer is sized for its worst case, several times the sound at the
        // device's rate and format (2.4 MB held for 0.3 MB of sound here); keep only the sound.
        if (chunk->allocated && chunk->alen > 0) {
            // Shrinking may move the buffer, so abuf must take the returned pointer; on null the
            // old buffer is still valid and stays. This happens before the chunk can be played.
            if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
                chunk->abuf = static_cast<Uint8*>(fitted);
        }
        chunks_[clip.id] = chunk;
        if (known) {
            clip.length = probed;
        } else {
            int freq = 0, channels = 0;
            Uint16 format = 0;
            // The chunk is already in the device's format, so its length follows from that and not
            // from the file: at 48000 Hz in 16-bit stereo, 192000 bytes are 1 second.
            Mix_QuerySpec(&freq, &format, &channels);
            const double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8) * channels;
            clip.length = frameBytes > 0 ? float(chunk->alen / frameBytes / freq) : 0.0f;
        }
        return true;
    }

    void Unload(const AudioClip& clip) override {
        if (auto it = chunks_.find(clip.id); it != chunks_.end()) {
            Mix_FreeChunk(it->second);  // halts the channels playing it
            chunks_.erase(it);
        }
        if (auto it = musics_.find(clip.id); it != musics_.end()) {
            // SDL2_mixer stops this music first if it is the one playing.
            Mix_FreeMusic(it->second);
            musics_.erase(it);
        }
    }

    VoiceId Play(const AudioClip& clip, float volume, bool loop, std::string& error) override {
        if (auto it = musics_.find(clip.id); it != musics_.end()) {
            // For both music and channels, a loop count of -1 repeats without end and 0 plays
            // once.
            if (Mix_PlayMusic(it->second, loop ? -1 : 0) != 0) {
                error = Mix_GetError();
                return 0;
            }
            Mix_VolumeMusic(MixVolume(volume));
            // Raising the count makes the previous music voice stale, so its holder can no longer
            // stop or change the new music.
            return MakeVoice(++musicGeneration_, kMusic);
        }
        auto it = chunks_.find(clip.id);
        if (it == chunks_.end()) {
            error = "the clip \"" + clip.name + "\" is not loaded";
            return 0;
        }
        int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
        // Every channel busy: overlapping one-shots get more, up to a bound.
        if (channel < 0 && generations_.size() < std::size_t(kMostChannels)) {
            // Doubling goes 32, 64, 128, 256 and then stops. Generations grow along with the
            // channels, since they are indexed by channel; existing counts are kept so sounding
            // voices stay valid.
            const int more = static_cast<int>(generations_.size()) * 2;
            Mix_AllocateChannels(more);
            generations_.resize(static_cast<std::size_t>(more), 0);
            channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
        }
        if (channel < 0) {
            error = Mix_GetError();
            return 0;
        }
        // A channel keeps the volume of its previous sound, so each start must set it.
        Mix_Volume(channel, MixVolume(volume));
        return MakeVoice(++generations_[static_cast<std::size_t>(channel)],
                         static_cast<std::uint32_t>(channel));
    }

    void Stop(VoiceId voice) override {
        if (!Current(voice)) return;
        if (ChannelOf(voice) == kMusic) {
            Mix_HaltMusic();
        } else {
            Mix_HaltChannel(static_cast<int>(ChannelOf(voice)));
        }
    }

    void SetVolume(VoiceId voice, float volume) override {
        if (!Current(voice)) return;
        if (ChannelOf(voice) == kMusic) {
            Mix_VolumeMusic(MixVolume(volume));
        } else {
            Mix_Volume(static_cast<int>(ChannelOf(voice)), MixVolume(volume));
        }
    }

    bool IsPlaying(VoiceId voice) const override {
        if (!Current(voice)) return false;
        if (ChannelOf(voice) == kMusic) return Mix_PlayingMusic() != 0;
        return Mix_Playing(static_cast<int>(ChannelOf(voice))) != 0;
    }

    void StopAll() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }

    bool silent() const override { return false; }

private:
    // The voice is the latest start on its channel (a later start reuses a finished channel).
    bool Current(VoiceId voice) const {
        if (voice == 0) return false;
        const std::uint32_t channel = ChannelOf(voice);
        if (channel == kMusic) return GenerationOf(voice) == musicGeneration_;
        // If generation 3 on channel 5 ended and the channel was started again, its count is 4 and
        // the old voice no longer matches. A finished voice whose channel was not reused still
        // matches, which is why IsPlaying also asks the mixer.
        return channel < generations_.size() && generations_[channel] == GenerationOf(voice);
    }

    std::map<std::uint32_t, Mix_Chunk*> chunks_;
    std::map<std::uint32_t, Mix_Music*> musics_;
    std::vector<std::uint32_t> generations_;
    std::uint32_t musicGeneration_ = 0;
};

extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA's library prints a screenful of its own errors when SDL tries it;
// the one line the caller writes says it all. SDL loads the library itself, so it is reached the
// same way, and kept loaded so the quiet handler stays.
void SilenceAlsaErrors() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    // Without the library there is nothing to quiet, and opening the device goes ahead regardless.
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&QuietAlsa);
    }
}

}  // namespace

std::unique_ptr<AudioOutput> OpenMixerOutput(std::string& error) {
    // Must come before SDL's audio start, which is when ALSA would print.
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; a missing Ogg one fails its loads
    if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // No MixerOutput exists yet to clean up, so the steps already done are undone here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Must equal the size the constructor gives generations_, which Play indexes by channel.
    Mix_AllocateChannels(kFirstChannels);
    return std::make_unique<MixerOutput>();
}

}  // namespace platform::audio
