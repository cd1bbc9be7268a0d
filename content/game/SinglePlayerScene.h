#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {
class World;
}

class GameController;

// The game scene "SinglePlayer": the board in the x-z plane seen from player 1's side (the near
// half, points 1...12, in the lower half of the screen), columns "Column1"..."Column13" on
// layer 8, hint markers, the bear-off area "side-glow", four trays and the bear-off indicators,
// two dice thrown as rigid bodies, the checker templates "WhiteChip" and "BlackChip", the HUD with
// the dice values and a roll control (also the space key).
namespace singleplayer {

constexpr const char* kSceneName = "SinglePlayer";
constexpr const char* kWhiteChipTemplate = "WhiteChip";
constexpr const char* kBlackChipTemplate = "BlackChip";

// Board measures, metres.
constexpr float kColumnWidth = 0.086f;
constexpr float kBarWidth = 0.10f;
constexpr float kFieldDepth = 1.0f;
constexpr float kBarHeight = 0.04f;
constexpr float kCheckerRadius = 0.034f;
constexpr float kCheckerThickness = 0.018f;
constexpr float kDieSize = 0.044f;
constexpr int kColumnLayer = 8;
constexpr int kChipLayer = 9;

// The x of a board column (1...12, 13 the bar) before the board's scale.
float ColumnX(int column);

// Registers the scene and the two checker templates.
void RegisterScene(platform::World& world);
// Draws one more piece of the board's, table's and checkers' looks ahead of the first match,
// which then finds them drawn, and hands its pictures and meshes to `world`'s renderer; false
// once nothing is left. The game scene draws what is left.
bool PrepareLooks(platform::World& world);
// Builds the scene's objects into the scene being built.
void Build(platform::World& world);

// The controller of the loaded game scene, or null.
GameController* FindController(platform::World& world);
// The screen point (window pixels) a person taps to mean `position` (1...26), or the bear-off
// area for 0; aimed at the middle of that half of the column.
glm::vec2 ScreenPointOf(platform::World& world, int position);

}  // namespace singleplayer
