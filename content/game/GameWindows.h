#pragma once

class GameController;
class GameOverWndUIE;

namespace platform {
class World;
}

// The window templates of the game scene: "DialogGameWindowUIE", the two-button question of
// leaving or replaying, "ConfirmWndUIE", the yes-or-no question asked before something is
// lost, and "GameOverWndUIE", the result window with the winner and the best
// results. Their texts are read in the interface language when a window is made.
namespace singleplayer {

void RegisterGameWindows(platform::World& world);
// The result window's Replay, Analyse and Save match, for the match `gc` has just ended.
void ConnectResultActions(platform::World& world, GameOverWndUIE& window, GameController& gc);

}  // namespace singleplayer
