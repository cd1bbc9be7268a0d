#pragma once

namespace platform {
class World;
}

// The main menu scene "MainMenu": the title, the games menu with the single-player menu of the
// two variants, the round settings and about buttons, the places of the profile, wins, chest,
// leader and rating panels, and the developer panel when the run asks for it. Its window
// templates: "SettingsWindowUIE", "ChipsWindowUIE" with the tile "ChipViewUIE", and
// "AboutWindowUIE", beside the game's dialog and result windows.
namespace menus {

inline constexpr const char* kSceneName = "MainMenu";

void RegisterScene(platform::World& world);
void Build(platform::World& world);
void RegisterMenuWindows(platform::World& world);

}  // namespace menus
