#pragma once

#include <array>
#include <string>

#include "app/SceneIndex.h"
#include "platform/core/Component.h"

// The start-up script of the "Globals" scene: at its first frame it loads the next scene and
// applies the stored sound and music switches.
class onGlobalsLoaded : public platform::Component {
public:
    // Which entry of scenesIndexes to load; Scene0 loads nothing.
    SceneIndex nextSceneIndex = SceneIndex::Scene0;
    // Scene names by index, filled by the configuration.
    std::array<std::string, 11> scenesIndexes;

protected:
    void OnStart() override;
};

class DataManager;
// The stored loudness `name` in tenths (1...10), or `fallback` when it was never set.
float StoredVolume(DataManager& metrics, const char* name, int fallback);
