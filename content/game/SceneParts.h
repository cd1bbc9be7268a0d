#pragma once

// The pieces the game scene is built from, shared by its builders: the board's measures, the
// looks, and one builder each for the board, the dice, the head-up display and the controls.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "content/game/SinglePlayerScene.h"

class GameController;
class MatchWindows;

namespace platform {
class SceneObject;
class World;
namespace render {
struct Material;
class Mesh;
}  // namespace render
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

namespace singleplayer::parts {

inline constexpr float kFieldWidth = 12 * kColumnWidth + kBarWidth;
inline constexpr float kFrameWidth = 0.06f;
inline constexpr float kFrameHeight = 0.026f;
inline constexpr float kBaseThickness = 0.03f;
inline constexpr float kPointLength = 0.42f;
// The trays are wells in the frame beside the field, between the field's rail and an outer
// rail: wide enough for a checker on its edge, deep enough for fifteen in a row.
inline constexpr float kTrayWidth = 0.10f;
inline constexpr float kTrayDepth = 0.38f;
inline constexpr float kOuterRail = 0.05f;
inline constexpr float kTrayX = kFieldWidth * 0.5f + kFrameWidth + kTrayWidth * 0.5f;
inline constexpr float kTrayZ = 0.25f;
inline constexpr float kBoardHalfWidth = kTrayX + kTrayWidth * 0.5f + kOuterRail;
// Where the light shines to: from over the player's left shoulder, as a lamp above the table.
inline const glm::vec3 kLightDirection = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
inline constexpr float kLift = 0.03f;
// Physics layers besides the clickable columns (8) and the checkers (9): the board's solid parts
// and the dice. Only the dice collide with anything; every other collider is still, and pairs of
// still colliders would only cost time.
inline constexpr int kBoardLayer = 10;
inline constexpr int kDiceLayer = 11;

// Die faces in the atlas order of meshes::RoundedBox (+X, +Y, +Z, -X, -Y, -Z). They match the
// controller's rotation table: value 3 up at rest, 1 on -Z, 6 on +Z, 2 on +X, 5 on -X, 4 on -Y.
inline constexpr int kDieValueOfFace[6] = {2, 3, 6, 5, 4, 1};

// The looks shared by the scene and the checker templates, made once per world.
struct Looks {
    std::shared_ptr<platform::render::Material> frameWood, field, trayFelt, brass, table,
        tableUnshaded;
    std::shared_ptr<platform::render::Material> hint, house, dice;
    std::vector<std::shared_ptr<platform::render::Material>> checkerSets;
    std::shared_ptr<platform::render::Mesh> checkerMesh;
};
std::shared_ptr<Looks> MakeLooks();

void SetUpCollisionLayers(platform::World& world);
platform::SceneObject* AddMesh(platform::World& world, const std::string& name,
                               platform::SceneObject* parent,
                               std::shared_ptr<platform::render::Mesh> mesh,
                               std::shared_ptr<platform::render::Material> material,
                               const glm::vec3& position);

// The board: frame, field, columns, hint markers, trays and bear-off indicators.
struct BoardZones {
    // As the controller's StartZones and HouseZones have them.
    std::array<platform::SceneObject*, 4> trays{};
    std::array<platform::SceneObject*, 4> houses{};
};
BoardZones BuildBoard(platform::World& world, platform::SceneObject* board, const Looks& looks);
void BuildTable(platform::World& world, platform::SceneObject* board, const Looks& looks);
platform::SceneObject* BuildChip(platform::World& world, platform::SceneObject* parent,
                                 const Looks& looks, int color);
// The two dice, thrown as rigid bodies.
std::array<platform::SceneObject*, 2> BuildDice(platform::World& world, platform::SceneObject* root,
                                                const Looks& looks);
// The camera that keeps the whole board on screen at any window shape, and the lamp over it.
void BuildCameraAndLight(platform::World& world, platform::SceneObject* root);

// What the controls are placed around.
struct Hud {
    platform::SceneObject* hudObject = nullptr;
    platform::ui::RectTransform* statusBand = nullptr;
    platform::ui::Text* statusText = nullptr;
};
// The canvas, the dice and pips panels, the status line and the stack counts.
Hud BuildHud(platform::World& world, platform::SceneObject* root, GameController& gc,
             platform::SceneObject* board);
// Roll, menu, undo, done and rules, with their keys.
void BuildControls(platform::World& world, platform::SceneObject* root, const Hud& hud,
                   GameController& gc, MatchWindows& windows);

platform::SceneObject* UiBox(platform::World& world, const std::string& name,
                             platform::SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                             glm::vec2 position, glm::vec2 size);
platform::ui::Text* Label(platform::World& world, const std::string& name,
                          platform::SceneObject* parent, const std::string& text, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size, float fontSize);

}  // namespace singleplayer::parts
