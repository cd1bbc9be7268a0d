#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Language.h"

namespace platform {
class World;
}

// The application shell's scenes: "Globals", whose one surviving object carries every manager
// with its configuration, and "LoadingScene", shown while the next scene loads.
namespace shell {

inline constexpr const char* kGlobalsScene = "Globals";
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kGameScene = "SinglePlayer";
// The surviving object that carries the managers.
inline constexpr const char* kManagersObject = "GlobalManagers";

// What the run decides outside the scenes: where the data lives and the command line's wishes.
struct ShellOptions {
    // The shipped read-only data: databases and sounds.
    std::filesystem::path shippedDataDir;
    // The player's own data folder.
    std::filesystem::path playerDataDir;
    // Replaces the device language (--lang).
    std::optional<Language> language;
    // Silence for this run only (--no-sound, --no-music).
    bool noSound = false;
    bool noMusic = false;
    // Loaded after start-up while neither the main menu nor the game is registered; empty
    // stays in "Globals".
    std::string interimScene;
    // The game server's base URL, ending in "/velmo/". Absent: the run is offline, nothing is
    // sent and every request ends as NoConnection.
    std::optional<std::string> serverUrl;
    // The developer panel in the main menu.
    bool developerPanel = false;
    // The about window's links (web site, e-mail, privacy policy); empty ones are hidden.
    std::string siteLink, mailLink, policyLink;
    // Start-up goes straight to the game scene instead of the main menu (--game-type).
    bool startInGame = false;
    // Work of later scenes that the loading screen does ahead of need, one piece a frame once
    // the renderer is warm; each call does a piece and answers whether more is left.
    std::vector<std::function<bool(platform::World&)>> preparations;
};

// The languages the shipped texts fill completely; read once when the managers are built, so
// a language joins by filling in its texts (a translation source of its own). Only the default
// language, with one log line, when the texts cannot be read.
std::vector<Language> ShippedLanguages(const std::filesystem::path& shippedDataDir);

// Registers both scenes. The next scene after start-up is chosen when "Globals" is built:
// "MainMenu" when it is registered (unless the options start in the game), else "SinglePlayer",
// else the interim scene, else none.
void RegisterScenes(platform::World& world, const ShellOptions& options);

}  // namespace shell
