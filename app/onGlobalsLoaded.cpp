/*
 * Leads from start-up into the game: it requests the configured scene, then copies the stored
 * audio variables from Metrics into the audio manager. A manager that is needed but absent ends
 * OnStart with an exception.
 */
#include "app/onGlobalsLoaded.h"

#include <stdexcept>

#include "app/Global.h"
#include "app/SceneLoader.h"
#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"

float StoredVolume(DataManager& metrics, const char* name, int fallback) {
    // The cast drops the fraction: 7.9 gives 7, while 0.5 gives 0, which is out of range and
    // yields the fallback.
    const auto tenths = static_cast<int>(metrics.GetVariable(name).number);
    return static_cast<float>(tenths >= 1 && tenths <= 10 ? tenths : fallback);
}

void onGlobalsLoaded::OnStart() {
    if (!G::O) throw std::runtime_error("onGlobalsLoaded: the registry does not exist");
    const auto index = static_cast<std::size_t>(nextSceneIndex);
    // A negative index becomes a huge unsigned number, so this test refuses it too.
    if (index > 0 && index < scenesIndexes.size()) {
        if (!G::O->SceneLoader) throw std::runtime_error("onGlobalsLoaded: no SceneLoader");
        G::O->SceneLoader->Load(scenesIndexes[index]);
    }
    if (!G::O->Metrics || !G::O->SimpleAudioManager) {
        throw std::runtime_error("onGlobalsLoaded: no Metrics store or SimpleAudioManager");
    }
    // Stored numbers are floats; the switches are their integer parts.
    const auto soundOff = G::O->Metrics->GetVariable("sound_off").WholeNumber();
    G::O->SimpleAudioManager->SetAudioOnOff(soundOff == 0);
    const auto musicOff = G::O->Metrics->GetVariable("music_off").WholeNumber();
    G::O->SimpleAudioManager->SetMusicOnOff(musicOff == 0);
    // Tenths become a fraction: 7 gives 0.7.
    G::O->SimpleAudioManager->SetVolumes(StoredVolume(*G::O->Metrics, "sound_volume", 10) / 10.0f,
                                         StoredVolume(*G::O->Metrics, "music_volume", 5) / 10.0f);
}
