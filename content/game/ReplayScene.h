#pragma once

namespace platform {
class World;
}

namespace singleplayer {

// Registers the scene "Replay" (ReplayScreen::kSceneName): the game's board, checkers and dice
// with the replay's panels and controls.
void RegisterReplayScene(platform::World& world);

}  // namespace singleplayer
