#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Language.h"
#include "platform/core/World.h"

class DataManager;
class Global;
class LocalizationManager;
class Settings;
class SimpleAudioManager;
class Variables;

namespace menus::testing {

constexpr double kFrame = 1.0 / 60.0;

// A world with the registry the menus read: settings, variables, the player's store in a fresh
// folder, the dictionary (the shipped one, or a copy cut down to `checkerSets` sets), the
// interface texts, and the sound manager on the silent output. The main menu and the game scene
// are registered; `Open` starts in the menu. Headless unless a test installs a renderer first.
class MenuScene {
public:
    explicit MenuScene(int checkerSets = 0, bool nullRenderer = true);
    ~MenuScene();
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

    // Loads the main menu and runs it through its first frames.
    void Open();
    void Frames(int n);
    void Seconds(double seconds);
    // A tap at the middle of the object named `name` (it must be laid out), then a few frames
    // for its button animation to reach its moment.
    void Tap(const std::string& name);
    void Tap(platform::SceneObject* object);
    // The object named `name` in the loaded scenes (active ones only), or null.
    platform::SceneObject* Find(const std::string& name);
    // The text of the label on `name`, or on its child `child`.
    std::string LabelOf(const std::string& name, const std::string& child = "");
    float Number(const std::string& name);
    // Stores a saved game of `type` whose text is `text`.
    void AddSavedGame(int32_t type, const std::string& text);
    int32_t SavedRows(int32_t type);

    std::filesystem::path dir;
    platform::World world;
    Global* global = nullptr;
    ::Settings* settings = nullptr;
    ::Variables* variables = nullptr;
    DataManager* metrics = nullptr;
    DataManager* dictionary = nullptr;
    LocalizationManager* l10n = nullptr;
    SimpleAudioManager* audio = nullptr;
    Language language = Language::English;
    std::vector<std::string> scriptErrors;
};

}  // namespace menus::testing
