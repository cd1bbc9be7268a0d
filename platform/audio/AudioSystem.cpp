/*
 * Ties one output, device or silent, to a World and keeps the clips loaded by name. Sources reach
 * it through Of(), and a start passes through Play here, which turns away unloaded clips before
 * the output sees them. After each world update a listener hands the output the unscaled frame
 * time, which is what ends voices on the silent output. Clip ids link the name table to the
 * output's own tables, with 0 kept for a clip that was unloaded.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <system_error>

#include "platform/audio/MixerOutput.h"
#include "platform/audio/SilentOutput.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::audio {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioOutput> output)
    : world_(&world), output_(std::move(output)) {
    afterUpdateListener_ =
        world.afterUpdate.Add([this] { output_->Advance(world_->time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
    // The listener captures this, so it must be gone before the members are destroyed.
    world_->afterUpdate.Remove(afterUpdateListener_);
    output_->StopAll();
    for (auto& [name, clip] : clips_)
        output_->Unload(*clip);
}

AudioSystem& AudioSystem::Of(World& world) {
    if (auto* audio = world.GetService<AudioSystem>()) return *audio;
    return InstallSilent(world);
}

AudioSystem& AudioSystem::InstallDevice(World& world) {
    // A silent system does not count as installed here: the device is tried again. Whichever
    // output results, the system is a new one with an empty clip table.
    if (auto* audio = world.GetService<AudioSystem>(); audio && !audio->silent()) return *audio;
    std::string error;
    auto output = OpenMixerOutput(error);
    if (!output) {
        log::Line("Sound is off: no audio device could be opened (", error,
                  "); the game goes on silent. Start a sound server (PulseAudio or PipeWire) or "
                  "set SDL_AUDIODRIVER to pulseaudio, pipewire or alsa.");
        return InstallSilent(world);
    }
    return world.SetService(std::make_shared<AudioSystem>(world, std::move(output)));
}

AudioSystem& AudioSystem::InstallSilent(World& world) {
    return world.SetService(std::make_shared<AudioSystem>(world, std::make_unique<SilentOutput>()));
}

SilentOutput* AudioSystem::silentOutput() {
    return dynamic_cast<SilentOutput*>(output_.get());
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(const std::string& name,
                                                       const std::filesystem::path& file,
                                                       bool streamed) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->file = file;
    clip->streamed = streamed;
    clip->id = nextClipId_++;
    std::string error;
    // The new clip loads under a fresh id before the old one of that name is dropped, so a failed
    // reload leaves the old clip usable.
    if (!output_->Load(*clip, error)) {
        log::Line("Sound \"", name, "\" not loaded: ", error);
        return nullptr;
    }
    UnloadClip(name);
    clips_[name] = clip;
    return clip;
}

int AudioSystem::LoadFolder(const std::filesystem::path& folder, bool streamed) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".wav" || ext == ".ogg")) {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        log::Line("Sounds not loaded: cannot read the folder ", folder.string(), ": ",
                  ec.message());
        return 0;
    }
    // Directory order is unspecified; sorting makes it repeatable. With hit.ogg and hit.wav both
    // present, the .wav loads second and keeps the name "hit".
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& file : files)
        loaded += LoadClip(file.stem().string(), file, streamed) ? 1 : 0;
    return loaded;
}

std::shared_ptr<const AudioClip> AudioSystem::FindClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioSystem::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_)
        names.push_back(name);
    return names;
}

void AudioSystem::UnloadClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return;
    // The output finds its data by id, so this must run before the id is zeroed.
    output_->Unload(*it->second);
    it->second->id = 0;  // holders of the clip can no longer start it
    clips_.erase(it);
}

VoiceId AudioSystem::Play(const AudioClip& clip, float volume, bool loop, std::string& error) {
    // Callers may still hold a clip after it was unloaded or replaced by name; its zeroed id is
    // how that shows.
    if (clip.id == 0) {
        error = "the clip \"" + clip.name + "\" was unloaded";
        return 0;
    }
    return output_->Play(clip, volume, loop, error);
}

}  // namespace platform::audio
