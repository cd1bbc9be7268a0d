#include "content/game/SinglePlayerScene.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "app/SceneLoader.h"
#include "content/game/GameWindows.h"
#include "content/game/Hint.h"
#include "content/game/Looks.h"
#include "content/game/RulesWindow.h"
#include "content/game/TableTop.h"
#include "content/ui/UiArt.h"
#include "content/ui/UiKit.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/DiceRecord.h"
#include "engine/GameController.h"
#include "engine/GameHUD.h"
#include "engine/MatchStatus.h"
#include "engine/ObjectsMovement.h"
#include "engine/StackCounts.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Dice.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Highlight.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace singleplayer {
namespace {

using namespace platform;
using namespace platform::render;
using platform::physics::BoxCollider;

constexpr float kFieldWidth = 12 * kColumnWidth + kBarWidth;
constexpr float kFrameWidth = 0.06f;
constexpr float kFrameHeight = 0.026f;
constexpr float kBaseThickness = 0.03f;
constexpr float kPointLength = 0.42f;
// The trays are wells in the frame beside the field, between the field's rail and an outer
// rail: wide enough for a checker on its edge, deep enough for fifteen in a row.
constexpr float kTrayWidth = 0.10f;
constexpr float kTrayDepth = 0.38f;
constexpr float kOuterRail = 0.05f;
constexpr float kTrayX = kFieldWidth * 0.5f + kFrameWidth + kTrayWidth * 0.5f;
constexpr float kTrayZ = 0.25f;
constexpr float kBoardHalfWidth = kTrayX + kTrayWidth * 0.5f + kOuterRail;
// Where the light shines to: from over the player's left shoulder, as a lamp above the table.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
constexpr float kLift = 0.03f;
// Physics layers besides the clickable columns (8) and the checkers (9): the board's solid parts
// and the dice. Only the dice collide with anything; every other collider is still, and pairs of
// still colliders would only cost time.
constexpr int kBoardLayer = 10;
constexpr int kDiceLayer = 11;

void SetUpCollisionLayers(World& world) {
    auto& physics = physics::PhysicsWorld::Of(world);
    for (int layer : {kColumnLayer, kChipLayer, kBoardLayer}) {
        for (int other = 0; other < 32; ++other)
            physics.SetLayerCollision(layer, other, other == kDiceLayer && layer != kColumnLayer);
    }
    physics.SetLayerCollision(kDiceLayer, kDiceLayer, true);
}

// Die faces in the atlas order of meshes::RoundedBox (+X, +Y, +Z, -X, -Y, -Z). They match the
// controller's rotation table: value 3 up at rest, 1 on -Z, 6 on +Z, 2 on +X, 5 on -X, 4 on -Y.
constexpr int kDieValueOfFace[6] = {2, 3, 6, 5, 4, 1};
const glm::vec3 kFaceNormal[7] = {{0, 0, 0},  {0, 0, -1}, {1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {-1, 0, 0}, {0, 0, 1}};

SceneObject* AddMesh(World& world, const std::string& name, SceneObject* parent,
                     std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                     const glm::vec3& position) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = position;
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// The looks shared by the scene and the checker templates, made once per world.
struct Looks {
    std::shared_ptr<Material> frameWood, field, trayFelt, brass, table, tableUnshaded;
    std::shared_ptr<Material> hint, house, dice;
    std::vector<std::shared_ptr<Material>> checkerSets;
    std::shared_ptr<Mesh> checkerMesh;
};

std::vector<std::string> CheckerSetNames() {
    std::vector<std::string> names;
    if (G::O && G::O->Dictionary) {
        try {
            for (const auto& row : G::O->Dictionary->GetTableData<DictTypes::chips>())
                names.push_back(row->name.value_or(""));
        } catch (const std::exception&) {
            names.clear();
        }
    }
    if (names.empty()) names = DefaultCheckerSets();
    return names;
}

// Drawing the looks takes about a tenth of a second, which made the frame a match is built in
// the longest of a run. So they are drawn once per run and shared by every match (nothing in a
// match changes them), a piece per frame ahead of need where the loading screen gives the time.
using LookPiece = void (*)(Looks&);
constexpr LookPiece kLookPieces[] = {
    // Polished mahogany for the frame, brass fittings, felt inlaid in the field and the trays.
    [](Looks& l) {
        l.frameWood = MakeMaterial({1, 1, 1}, 0.5f, 56.0f);
        l.frameWood->texture = Repaintable([] {
            return WoodImage(256, 128, {0.50f, 0.26f, 0.16f}, {0.25f, 0.11f, 0.07f}, 3);
        });
        l.brass = MakeMaterial({0.66f, 0.47f, 0.20f}, 0.9f, 60.0f);
        l.brass->metallic = 0.85f;
        l.hint = GlowMaterial({0.45f, 1.0f, 0.45f}, 0.55f);
        l.house = GlowMaterial({1.0f, 0.85f, 0.35f}, 0.35f);
        l.checkerMesh = CheckerMesh(kCheckerRadius, kCheckerThickness);
    },
    [](Looks& l) {
        FieldLayout field;
        field.width = kFieldWidth;
        field.depth = kFieldDepth;
        for (int c = 1; c <= 12; ++c)
            field.columnX[static_cast<std::size_t>(c - 1)] = ColumnX(c);
        field.pointWidth = kColumnWidth * 0.9f;
        field.pointLength = kPointLength;
        field.barWidth = kBarWidth;
        l.field = MakeMaterial({1, 1, 1}, 0.06f, 12.0f);
        // 768 texels a metre: at 1920x1080 and full scale only the inlay's lines are a shade
        // softer than at 1024, and the driver's copy is 3 MB smaller.
        l.field->texture = Repaintable([field] { return FieldImage(field, 768); });
    },
    [](Looks& l) {
        l.trayFelt = MakeMaterial({1, 1, 1}, 0.04f, 8.0f);
        l.trayFelt->texture =
            Repaintable([] { return TrayFeltImage(kTrayWidth, kTrayDepth, 512); });
    },
    // Walnut planks, a tile every 1.2 m.
    [](Looks& l) {
        l.table = MakeMaterial({1, 1, 1}, 0.18f, 20.0f);
        l.table->texture = Repaintable([] { return TableImage(512, 17); });
        l.tableUnshaded = std::make_shared<Material>(*l.table);
        l.tableUnshaded->receiveShadows = false;
    },
    [](Looks& l) {
        l.dice = MakeMaterial({1, 1, 1}, 0.45f, 60.0f);
        l.dice->texture = Repaintable([] { return DiceImage(64, kDieValueOfFace); });
    },
};

struct LooksCache {
    // Everything but the checker sets, of which `drawn` pieces are done.
    Looks looks;
    std::size_t drawn = 0;
    // By set name: the dictionary names the sets, and another dictionary may name others.
    std::map<std::string, std::shared_ptr<Material>> checkerSets;
};

LooksCache& CachedLooks() {
    static LooksCache cache;
    return cache;
}

std::shared_ptr<Material> CheckerSetLook(const std::string& name) {
    std::shared_ptr<Material>& look = CachedLooks().checkerSets[name];
    if (!look) look = CheckerMaterial(name);
    return look;
}

std::shared_ptr<Looks> MakeLooks() {
    LooksCache& cache = CachedLooks();
    while (cache.drawn < std::size(kLookPieces))
        kLookPieces[cache.drawn++](cache.looks);
    auto l = std::make_shared<Looks>(cache.looks);
    for (const std::string& name : CheckerSetNames())
        l->checkerSets.push_back(CheckerSetLook(name));
    return l;
}

// "ChipUp" lifts the checker's mesh off the board, "ChipHold" keeps it there with a slight
// bob, "ChipDown" sets it back. The mesh stands along the checker's local z (up when lying).
std::shared_ptr<const animation::AnimatorController> ChipAnimations() {
    static std::shared_ptr<const animation::AnimatorController> controller = [] {
        const glm::vec3 rest{0.0f, 0.0f, kCheckerThickness * 0.5f};
        const glm::vec3 up = rest + glm::vec3(0.0f, 0.0f, kLift);
        auto liftUp = std::make_shared<animation::AnimationClip>("ChipUp", 0.25f);
        liftUp->Position("Mesh", {{0.0f, rest}, {0.25f, up}}, animation::Interpolation::Smooth);
        auto hold = std::make_shared<animation::AnimationClip>("ChipHold", 1.6f, true);
        hold->Position("Mesh", {{0.0f, up}, {0.8f, up + glm::vec3(0, 0, 0.004f)}, {1.6f, up}},
                       animation::Interpolation::Smooth);
        auto down = std::make_shared<animation::AnimationClip>("ChipDown", 0.15f);
        down->Position("Mesh", {{0.0f, up}, {0.15f, rest}}, animation::Interpolation::Smooth);
        auto c = std::make_shared<animation::AnimatorController>();
        // At rest nothing plays: the mesh stays where "ChipDown" (or the template) left it.
        c->AddState("ChipIdle", nullptr).AddState("ChipUp", liftUp).AddState("ChipHold", hold);
        c->AddState("ChipDown", down, "ChipIdle");
        return c;
    }();
    return controller;
}

std::shared_ptr<const animation::AnimatorController> DiceAnimations() {
    static std::shared_ptr<const animation::AnimatorController> controller = [] {
        auto shake = std::make_shared<animation::AnimationClip>("DiceShake", 0.6f);
        std::vector<animation::Keyframe<glm::quat>> keys;
        for (int i = 0; i <= 6; ++i) {
            const float angle = (i % 2 ? 1.0f : -1.0f) * 0.35f * (1.0f - float(i) / 6.0f);
            keys.push_back({0.1f * float(i), glm::angleAxis(angle, glm::vec3(0, 1, 0))});
        }
        shake->Rotation("", keys, animation::Interpolation::Smooth);
        auto c = std::make_shared<animation::AnimatorController>();
        c->AddState("DiceIdle", nullptr).AddState("DiceShake", shake, "DiceIdle");
        return c;
    }();
    return controller;
}

SceneObject* BuildChip(World& world, SceneObject* parent, const Looks& looks, int color) {
    SceneObject* chip = world.CreateObject(color == 1 ? "WhiteChip" : "BlackChip", parent);
    chip->SetTag("Chip");
    chip->SetLayer(kChipLayer);
    auto* c = chip->AddComponent<ChipController>();
    c->color = color;
    c->MaterialsList = looks.checkerSets;
    chip->AddComponent<ObjectsMovement>();
    c->animator = chip->AddComponent<animation::Animator>(ChipAnimations());

    SceneObject* mesh = world.CreateObject("Mesh", chip);
    mesh->SetLayer(kChipLayer);
    // The cylinder's axis (y) along the checker's z, its bottom face on the checker's origin.
    mesh->transform.localRotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    mesh->transform.localPosition = {0.0f, 0.0f, kCheckerThickness * 0.5f};
    auto* renderer = mesh->AddComponent<MeshRenderer>();
    renderer->mesh = looks.checkerMesh;
    const std::size_t fallback = color == 1 ? 0 : 1;
    if (fallback < looks.checkerSets.size()) renderer->SetMaterial(looks.checkerSets[fallback]);
    // A lifted checker is drawn as its glow alone: wide and bright enough to find at a glance
    // on a tall stack, and all the way through its flight.
    auto* glow = mesh->AddComponent<HighlightEffect>();
    glow->outlineColor = {1.0f, 0.55f, 0.08f, 1.0f};
    glow->outlineWidth = 0.016f;
    glow->SetInnerGlow(0.55f, {1.0f, 0.86f, 0.45f, 1.0f});
    c->MeshObject = mesh;
    return chip;
}

SceneObject* AddCollider(World& world, const std::string& name, SceneObject* parent,
                         const glm::vec3& size, const glm::vec3& position, int layer = 0) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = position;
    o->SetLayer(layer);
    auto* c = o->AddComponent<BoxCollider>(size);
    physics::DiceSettings{}.ApplyToBoard(*c);
    return o;
}

void BuildBoard(World& world, SceneObject* board, const Looks& looks, GameController& gc) {
    const float outerW = 2.0f * kBoardHalfWidth, outerD = kFieldDepth + 2 * kFrameWidth;
    SceneObject* base =
        AddMesh(world, "board-base", board, meshes::Box({outerW, kBaseThickness, outerD}),
                looks.frameWood, {0, -kBaseThickness * 0.5f, 0});
    base->SetLayer(kBoardLayer);
    physics::DiceSettings{}.ApplyToBoard(
        *base->AddComponent<BoxCollider>(glm::vec3(outerW, kBaseThickness, outerD)));
    AddMesh(world, "field", board, meshes::Plane(kFieldWidth, kFieldDepth), looks.field,
            {0, 0.0005f, 0})
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;

    // The frame's rails; the colliders of those round the field reach higher than the wood so
    // thrown dice stay in.
    struct Rail {
        const char* name;
        glm::vec3 size, pos;
        bool holdsDice;
    };
    const float railY = kFrameHeight * 0.5f;
    const float outerRailX = kBoardHalfWidth - kOuterRail * 0.5f;
    // The wood between and beyond the two wells of a side.
    const float endDepth = (kFieldDepth * 0.5f - kTrayZ - kTrayDepth * 0.5f);
    const float middleDepth = 2.0f * (kTrayZ - kTrayDepth * 0.5f);
    const float endZ = kFieldDepth * 0.5f - endDepth * 0.5f;
    const Rail rails[] = {
        {"rail-near",
         {outerW, kFrameHeight, kFrameWidth},
         {0, railY, -(kFieldDepth + kFrameWidth) * 0.5f},
         true},
        {"rail-far",
         {outerW, kFrameHeight, kFrameWidth},
         {0, railY, (kFieldDepth + kFrameWidth) * 0.5f},
         true},
        {"rail-left",
         {kFrameWidth, kFrameHeight, kFieldDepth},
         {(kFieldWidth + kFrameWidth) * 0.5f, railY, 0},
         true},
        {"rail-right",
         {kFrameWidth, kFrameHeight, kFieldDepth},
         {-(kFieldWidth + kFrameWidth) * 0.5f, railY, 0},
         true},
        {"rail-outer-left", {kOuterRail, kFrameHeight, kFieldDepth}, {outerRailX, railY, 0}, false},
        {"rail-outer-right",
         {kOuterRail, kFrameHeight, kFieldDepth},
         {-outerRailX, railY, 0},
         false},
        {"tray-rim", {kTrayWidth, kFrameHeight, middleDepth}, {kTrayX, railY, 0}, false},
        {"tray-rim", {kTrayWidth, kFrameHeight, middleDepth}, {-kTrayX, railY, 0}, false},
        {"tray-rim", {kTrayWidth, kFrameHeight, endDepth}, {kTrayX, railY, endZ}, false},
        {"tray-rim", {kTrayWidth, kFrameHeight, endDepth}, {-kTrayX, railY, endZ}, false},
        {"tray-rim", {kTrayWidth, kFrameHeight, endDepth}, {kTrayX, railY, -endZ}, false},
        {"tray-rim", {kTrayWidth, kFrameHeight, endDepth}, {-kTrayX, railY, -endZ}, false},
    };
    for (const Rail& r : rails) {
        SceneObject* o = AddMesh(world, r.name, board, meshes::RoundedBox(r.size, 0.006f, 2),
                                 looks.frameWood, r.pos);
        o->SetLayer(kBoardLayer);
        if (!r.holdsDice) continue;
        auto* c = o->AddComponent<BoxCollider>(glm::vec3(r.size.x, 0.5f, r.size.z),
                                               glm::vec3(0, 0.25f - railY, 0));
        physics::DiceSettings{}.ApplyToBoard(*c);
    }

    // Brass: caps over the frame's four corners and the hinge on the near rail where the board
    // folds along its bar.
    const auto cap = meshes::RoundedBox({0.05f, kFrameHeight + 0.004f, 0.05f}, 0.008f, 2);
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            AddMesh(
                world, "corner", board, cap, looks.brass,
                {sx * (kBoardHalfWidth - 0.023f), railY + 0.002f, sz * (outerD * 0.5f - 0.023f)});
        }
    }
    const float frontZ = -outerD * 0.5f - 0.0015f;
    AddMesh(world, "hinge", board, meshes::RoundedBox({0.07f, 0.02f, 0.003f}, 0.0012f, 1),
            looks.brass, {0, railY, frontZ});
    AddMesh(world, "hinge-pin", board, meshes::Cylinder(0.0045f, 0.024f, 16), looks.brass,
            {0, railY, frontZ - 0.002f});

    // Columns "Column1"..."Column12" and the bar "Column13", clickable on layer 8. The points
    // themselves are painted on the field.
    for (int c = 1; c <= 13; ++c) {
        SceneObject* column = world.CreateObject("Column" + std::to_string(c), board);
        column->SetTag("Column");
        column->SetLayer(kColumnLayer);
        column->transform.localPosition = {ColumnX(c), 0.0f, 0.0f};
        if (c == 13) {
            column->AddComponent<BoxCollider>(glm::vec3(kBarWidth, kBarHeight, kFieldDepth),
                                              glm::vec3(0, kBarHeight * 0.5f, 0));
            SceneObject* bar =
                AddMesh(world, "bar", column,
                        meshes::RoundedBox({kBarWidth, kBarHeight, kFieldDepth}, 0.006f, 2),
                        looks.frameWood, {0, kBarHeight * 0.5f, 0});
            // The bar's solid body for the dice; the column's own collider is for taps only.
            bar->SetLayer(kBoardLayer);
            physics::DiceSettings{}.ApplyToBoard(
                *bar->AddComponent<BoxCollider>(glm::vec3(kBarWidth, kBarHeight, kFieldDepth)));
            continue;
        }
        column->AddComponent<BoxCollider>(glm::vec3(kColumnWidth, 0.01f, kFieldDepth),
                                          glm::vec3(0, -0.005f, 0));
    }

    // Hint markers "ColumnSelector1"..."ColumnSelector24" at the open end of each point.
    const auto marker = meshes::Cylinder(kColumnWidth * 0.36f, 0.002f, 28);
    for (int p = 1; p <= 24; ++p) {
        const int column = p <= 12 ? p : 25 - p;
        const float z = p <= 12 ? -0.08f : 0.08f;
        SceneObject* o = AddMesh(world, "ColumnSelector" + std::to_string(p), board, marker,
                                 looks.hint, {ColumnX(column), 0.003f, z});
        o->SetTag("ColumnSelector");
        o->GetComponent<MeshRenderer>()->castShadows = false;
    }

    // Trays: [0] black's start (left near), [1] white's borne-off (right near), [2] black's
    // borne-off in the long game (left far), [3] white's start and black's borne-off in the
    // classic game (right far). Screen right is world -x.
    const glm::vec3 trayPlaces[4] = {
        {kTrayX, 0, -kTrayZ}, {-kTrayX, 0, -kTrayZ}, {kTrayX, 0, kTrayZ}, {-kTrayX, 0, kTrayZ}};
    const auto trayMesh = meshes::Plane(kTrayWidth, kTrayDepth);
    const auto houseMesh = meshes::Box({kTrayWidth, 0.08f, kTrayDepth});
    for (int i = 0; i < 4; ++i) {
        SceneObject* tray = world.CreateObject("StartZone" + std::to_string(i), board);
        tray->transform.localPosition = trayPlaces[i];
        AddMesh(world, "tray", tray, trayMesh, looks.trayFelt, {0, 0.0005f, 0})
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
        gc.StartZones[static_cast<std::size_t>(i)] = tray;

        // Bear-off indicators glow over the trays checkers are borne off into; [0] is unused.
        SceneObject* house = world.CreateObject("HouseZone" + std::to_string(i), board);
        house->transform.localPosition = trayPlaces[i] + glm::vec3(0, 0.04f, 0);
        if (i > 0) {
            house->AddComponent<MeshRenderer>(houseMesh, looks.house)->castShadows = false;
        }
        gc.HouseZones[static_cast<std::size_t>(i)] = house;
    }
    // The bear-off area the player taps: over white's borne-off tray.
    SceneObject* side = AddCollider(world, "side-glow", board, {0.11f, 0.02f, 0.38f},
                                    trayPlaces[1] + glm::vec3(0, 0.01f, -0.012f), kColumnLayer);
    (void)side;
}

// The table the board stands on, reaching past the picture's edges at any window shape. Only
// the part under and just around the board can be shaded by it, the checkers or the dice; the
// rest does not look up the shadow map, which is most of a table pixel's cost on software GL.
// A child of the board, so the shaded part widens with it.
void BuildTable(World& world, SceneObject* board, const Looks& looks) {
    // How far past the board the light throws its shadow.
    constexpr float kShadeMargin = 0.08f;
    const float shadedW = 2.0f * (kBoardHalfWidth + kShadeMargin);
    const float shadedD = kFieldDepth + 2.0f * (kFrameWidth + kShadeMargin);
    auto* table =
        AddMesh(world, "table", board, TableTopMesh(8.0f, 1.2f, shadedW, shadedD, kLightDirection),
                looks.table, {0, -kBaseThickness, 0})
            ->GetComponent<MeshRenderer>();
    table->materials = {looks.table, looks.tableUnshaded};
    table->castShadows = false;
}

void BuildDice(World& world, SceneObject* root, const Looks& looks, GameController& gc) {
    const auto mesh = meshes::RoundedBox(glm::vec3(kDieSize), kDieSize * 0.16f, 4);
    SceneObject* holder = world.CreateObject("Dices", root);
    for (int i = 0; i < 2; ++i) {
        SceneObject* die = world.CreateObject("Dice" + std::to_string(i + 1), holder);
        die->SetTag("Dice");
        die->SetLayer(kDiceLayer);
        auto* collider = die->AddComponent<BoxCollider>(glm::vec3(kDieSize));
        auto* body = die->AddComponent<physics::RigidBody>();
        physics::DiceSettings{}.ApplyToDie(*collider, *body);
        body->isKinematic = true;
        body->useGravity = false;
        die->AddComponent<ObjectsMovement>()->isLocal = true;
        auto* dice = die->AddComponent<DiceController>();
        dice->body = die;

        SceneObject* visible = AddMesh(world, "Mesh", die, mesh, looks.dice, {0, 0, 0});
        auto* glow = visible->AddComponent<HighlightEffect>();
        glow->innerGlow = 0.16f;
        glow->outlineColor = {1.0f, 0.9f, 0.5f, 0.9f};
        glow->outlineWidth = 0.004f;
        visible->AddComponent<animation::Animator>(DiceAnimations());
        dice->MeshObject = visible;
        for (int v = 1; v <= 6; ++v) {
            SceneObject* side = world.CreateObject("Side" + std::to_string(v), die);
            side->transform.localPosition = kFaceNormal[v] * (kDieSize * 0.5f);
            dice->DiceSides[static_cast<std::size_t>(v)] = side;
        }
        gc.Dices[static_cast<std::size_t>(i)] = die;
    }
}

// Keeps the whole board and its trays on screen at any window shape, looking at the board's
// centre so that the screen's middle line runs between the near and the far half.
class CameraFit : public Component {
public:
    Camera* camera = nullptr;

protected:
    void OnStart() override { Fit(); }
    void OnUpdate() override { Fit(); }

private:
    void Fit() {
        if (!camera) return;
        const float aspect = camera->Aspect();
        const float vfov = glm::radians(camera->fieldOfView);
        const float hfov = 2.0f * std::atan(std::tan(vfov * 0.5f) * aspect);
        const float halfWidth = kBoardHalfWidth + 0.11f,
                    halfDepth = kFieldDepth * 0.5f + kFrameWidth + 0.07f;
        SceneObject& o = camera->object();
        if (aspect < 1.0f) {
            // A portrait screen: seen from above and turned a quarter, the board's length runs
            // down the screen and the player's side to the right; the top is left to the
            // head-up display.
            const float hudShare = 0.2f;
            const float usable = std::tan(vfov * 0.5f) * (1.0f - hudShare);
            const float distance =
                std::max(halfDepth / std::tan(hfov * 0.5f), halfWidth / usable) + 0.05f;
            const float lift = distance * std::tan(vfov * 0.5f) * hudShare;
            o.transform.localPosition = {-lift, distance, 0.0f};
            o.transform.localRotation =
                glm::quatLookAt(glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f));
            return;
        }
        const float tilt = glm::radians(52.0f);
        const float forWidth = halfWidth / std::tan(hfov * 0.5f);
        const float forDepth = halfDepth * std::sin(tilt) / std::tan(vfov * 0.5f) * 1.12f;
        const float distance = std::max(forWidth, forDepth) + halfDepth * std::cos(tilt) * 0.5f;
        const glm::vec3 eye{0.0f, distance * std::sin(tilt), -distance * std::cos(tilt)};
        o.transform.localPosition = eye;
        o.transform.localRotation = glm::quatLookAt(glm::normalize(-eye), glm::vec3(0, 1, 0));
    }
};

// The keys of the HUD's two controls: space asks for a throw, Esc opens the exit dialog (and
// dismisses it again).
// Keeps the head-up display's middle clear on narrow screens: the status line moves under the
// corner controls and takes the screen's width, and the rules control moves under the pips.
class HudArrange : public Component {
public:
    ui::RectTransform* statusBand = nullptr;
    ui::Text* statusText = nullptr;
    ui::RectTransform* rulesButton = nullptr;

protected:
    void OnUpdate() override {
        const auto* hud = object().GetComponent<ui::RectTransform>();
        if (!hud || !statusBand || !rulesButton) return;
        const float width = hud->rect().width;
        // The dice panel and the corner controls take 370 and 520 units of the top.
        const bool roomy = width >= 1800.0f;
        if (roomy) {
            const float band = std::min(1100.0f, width - 2.0f * 520.0f);
            statusBand->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {band, 84.0f});
        } else {
            // Beside the rules control, under the pips, in two lines if need be.
            statusBand->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -335.0f},
                              {width - 220.0f, 120.0f});
        }
        if (statusText) {
            statusText->wordWrapping = !roomy;
            statusText->object().GetComponent<ui::RectTransform>()->SetSizeDelta(
                statusBand->sizeDelta() - glm::vec2(40.0f, 4.0f));
        }
        if (width >= 1300.0f) {
            rulesButton->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-360.0f, -40.0f}, {120.0f, 120.0f});
        } else {
            rulesButton->Place({0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -335.0f}, {120.0f, 120.0f});
        }
    }
};

class RollControl : public Component {
public:
    GameController* controller = nullptr;
    // The roll button looks pressable only while a throw of the player's is due.
    ui::Button* rollButton = nullptr;
    // Shown while the turn's last move can be taken back / while the turn waits for Done.
    ui::Button* undoButton = nullptr;
    SceneObject* doneButton = nullptr;
    Hint* hint = nullptr;
    // Shown while the player has dice to play.
    SceneObject* hintButton = nullptr;

protected:
    void OnUpdate() override {
        if (!controller) return;
        if (rollButton) {
            rollButton->interactable = controller->isDropAvailable() && !controller->gamePaused() &&
                                       !controller->gameOverShowed() &&
                                       controller->phase() == MatchPhase::Throwing &&
                                       controller->match().currentPlayer == 1;
        }
        if (world().input().KeyPressedThisFrame(keys::Space)) controller->dropDicesButton(true);
        if (world().input().KeyPressedThisFrame(keys::Escape)) controller->ToggleMenu();
        if (world().input().KeyPressedThisFrame(keys::F1)) OpenRules(world());
        platform::Input& in = world().input();
        if (in.KeyPressedThisFrame('z') && in.CtrlHeld()) controller->UndoMove();
        if (in.KeyPressedThisFrame('f')) controller->FastForward();
        if (in.KeyPressedThisFrame(keys::Enter)) controller->ConfirmTurnEnd();
        if (in.KeyPressedThisFrame('h') && hint) hint->Show();
        if (hintButton) {
            hintButton->SetActive(controller->phase() == MatchPhase::PlayerMove &&
                                  controller->match().currentPlayer == 1);
        }
        if (undoButton) {
            undoButton->interactable = controller->canUndo();
            undoButton->object().SetActive(controller->canUndo() ||
                                           controller->phase() == MatchPhase::ConfirmTurn);
        }
        if (doneButton) doneButton->SetActive(controller->phase() == MatchPhase::ConfirmTurn);
    }
};

// Leaves the game scene through the game's scene loader. Without a main menu the run has
// nowhere to leave to but the desktop: it ends, and its saved round is resumed at the next
// start, which opens the game scene again.
void LeaveTo(World& world, const std::string& sceneName) {
    if (!world.HasScene(sceneName)) {
        platform::log::Line("No scene \"", sceneName, "\": leaving the game ends the run");
        world.RequestQuit();
        return;
    }
    if (G::O && G::O->SceneLoader) {
        G::O->SceneLoader->Load(sceneName);
    } else {
        world.LoadScene(sceneName);
    }
}

SceneObject* UiBox(World& world, const std::string& name, SceneObject* parent, glm::vec2 anchor,
                   glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    SceneObject* o = world.CreateObject(name, parent);
    o->AddComponent<ui::RectTransform>()->Place(anchor, pivot, position, size);
    return o;
}

ui::Text* Label(World& world, const std::string& name, SceneObject* parent, const std::string& text,
                glm::vec2 anchor, glm::vec2 position, glm::vec2 size, float fontSize) {
    SceneObject* o = UiBox(world, name, parent, anchor, {0.5f, 0.5f}, position, size);
    auto* label = o->AddComponent<ui::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = ui::TextAlignment::Center;
    label->color = {0.98f, 0.95f, 0.88f, 1.0f};
    label->raycastTarget = false;
    return label;
}

// A control's name with its keyboard key after it, both in the interface language: keys are
// named differently from one language to the next (Leertaste, Espace, Strg+Z).
std::string WithKey(const std::string& action, const std::string& key) {
    return action + " (" + key + ")";
}

void BuildHud(World& world, SceneObject* root, GameController& gc, SceneObject* board) {
    SceneObject* canvasObject = world.CreateObject("Canvas", root);
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->portraitResolution = content::ui::kPortraitCanvas;

    SceneObject* hudObject = world.CreateObject("GameHUD", canvasObject);
    hudObject->AddComponent<ui::RectTransform>()->Stretch();
    auto* hud = hudObject->AddComponent<GameHUD>();
    hud->GameBoard = board;
    hud->gameController = &gc;
    gc.gameHUD = hud;

    SceneObject* panel = UiBox(world, "DicePanel", hudObject, {0.0f, 1.0f}, {0.0f, 1.0f},
                               {40.0f, -40.0f}, {330.0f, 150.0f});
    auto* panelImage = panel->AddComponent<ui::Image>();
    panelImage->color = {0.05f, 0.04f, 0.03f, 0.6f};
    panelImage->raycastTarget = false;
    Label(world, "DiceTitle", panel, Localized("dice", "Dice"), {0.5f, 1.0f}, {0.0f, -30.0f},
          {300.0f, 50.0f}, 34.0f);
    hud->diceValue1 = Label(world, "DiceValue1", panel, "-", {0.5f, 0.0f}, {-60.0f, 50.0f},
                            {110.0f, 80.0f}, 64.0f);
    hud->diceValue2 = Label(world, "DiceValue2", panel, "-", {0.5f, 0.0f}, {60.0f, 50.0f},
                            {110.0f, 80.0f}, 64.0f);
    // The two values stay for the record; the panel shows the throw being played instead, with
    // its used dice dimmed and the four moves of a double.
    hud->diceValue1->object().SetActive(false);
    hud->diceValue2->object().SetActive(false);
    ui::Text* diceText =
        Label(world, "DiceText", panel, "", {0.5f, 0.0f}, {0.0f, 50.0f}, {294.0f, 80.0f}, 60.0f);
    diceText->bold = true;
    diceText->wordWrapping = false;
    diceText->minFontSize = 44.0f;

    hud->saveNotice = Label(world, "SaveNotice", hudObject, "", {0.5f, 1.0f}, {0.0f, -140.0f},
                            {1400.0f, 80.0f}, 34.0f);
    hud->saveNotice->color = {1.0f, 0.78f, 0.45f, 1.0f};
    hud->saveNotice->object().SetActive(false);

    // Both sides' pips under the dice.
    SceneObject* pips = UiBox(world, "PipsPanel", hudObject, {0.0f, 1.0f}, {0.0f, 1.0f},
                              {40.0f, -205.0f}, {330.0f, 110.0f});
    auto* pipsImage = pips->AddComponent<ui::Image>();
    pipsImage->color = {0.05f, 0.04f, 0.03f, 0.6f};
    pipsImage->raycastTarget = false;
    ui::Text* playerPips =
        Label(world, "PlayerPips", pips, "", {0.5f, 1.0f}, {0.0f, -30.0f}, {294.0f, 50.0f}, 34.0f);
    ui::Text* computerPips =
        Label(world, "ComputerPips", pips, "", {0.5f, 0.0f}, {0.0f, 30.0f}, {294.0f, 50.0f}, 34.0f);
    playerPips->minFontSize = computerPips->minFontSize = 26.0f;

    // Whose turn it is and what the match waits for, over the board.
    SceneObject* band = UiBox(world, "StatusBand", hudObject, {0.5f, 1.0f}, {0.5f, 1.0f},
                              {0.0f, -40.0f}, {1100.0f, 84.0f});
    auto* bandImage = band->AddComponent<ui::Image>();
    bandImage->color = {0.05f, 0.04f, 0.03f, 0.6f};
    bandImage->raycastTarget = false;
    ui::Text* statusText =
        Label(world, "StatusLine", band, "", {0.5f, 0.5f}, {0.0f, 0.0f}, {1060.0f, 80.0f}, 40.0f);
    statusText->wordWrapping = false;
    statusText->minFontSize = 28.0f;

    auto* status = hudObject->AddComponent<MatchStatus>();
    status->gameController = &gc;
    status->statusLabel = statusText;
    status->diceLabel = diceText;
    status->playerPips = playerPips;
    status->computerPips = computerPips;

    // Numbers over tall stacks.
    SceneObject* counts = world.CreateObject("StackCounts", hudObject);
    counts->AddComponent<ui::RectTransform>()->Stretch();
    auto* stackCounts = counts->AddComponent<StackCounts>();
    stackCounts->gameController = &gc;
    for (int i = 1; i <= 6; ++i) {
        SceneObject* o = UiBox(world, "StackCount" + std::to_string(i), counts, {0.0f, 0.0f},
                               {0.5f, 0.5f}, {0.0f, 0.0f}, {64.0f, 64.0f});
        auto* disc = o->AddComponent<ui::Image>();
        disc->sprite = content::ui::DiscSprite();
        disc->color = {0.16f, 0.10f, 0.06f, 0.85f};
        disc->raycastTarget = false;
        ui::Text* number =
            Label(world, "Count", o, "", {0.5f, 0.5f}, {0.0f, 2.0f}, {64.0f, 64.0f}, 38.0f);
        number->bold = true;
        o->SetActive(false);
        stackCounts->labels.push_back({o->GetComponent<ui::RectTransform>(), number});
    }

    // Under the menu control, clear of the board at every window shape.
    SceneObject* roll = UiBox(world, "RollButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -190.0f}, {300.0f, 120.0f});
    roll->AddComponent<ui::Image>()->color = {0.55f, 0.16f, 0.10f, 0.92f};
    auto* button = roll->AddComponent<ui::Button>();
    Label(world, "RollText", roll,
          WithKey(Localized("roll", "Roll"), Localized("key_space", "Space")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {264.0f, 116.0f}, 40.0f)
        ->minFontSize = 30.0f;
    GameController* controller = &gc;
    button->onClick.Add([controller] { controller->dropDicesButton(true); });

    SceneObject* menu = UiBox(world, "MenuButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -40.0f}, {300.0f, 120.0f});
    menu->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "MenuText", menu,
          WithKey(Localized("menu", "Menu"), Localized("key_escape", "Esc")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {264.0f, 116.0f}, 40.0f)
        ->minFontSize = 30.0f;
    menu->AddComponent<ui::Button>()->onClick.Add([controller] { controller->showMenu(); });
    // Undo (also Ctrl+Z) and Done (also Enter), under the roll control.
    SceneObject* undo = UiBox(world, "UndoButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -340.0f}, {300.0f, 110.0f});
    undo->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "UndoText", undo,
          WithKey(Localized("undo", "Undo"), Localized("key_undo", "Ctrl+Z")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {264.0f, 106.0f}, 36.0f)
        ->minFontSize = 28.0f;
    auto* undoButton = undo->AddComponent<ui::Button>();
    undoButton->onClick.Add([controller] { controller->UndoMove(); });
    undo->SetActive(false);
    SceneObject* done = UiBox(world, "DoneButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-40.0f, -480.0f}, {300.0f, 120.0f});
    done->AddComponent<ui::Image>()->color = {0.18f, 0.49f, 0.31f, 0.95f};
    Label(world, "DoneText", done,
          WithKey(Localized("done", "Done"), Localized("key_enter", "Enter")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {264.0f, 116.0f}, 40.0f)
        ->minFontSize = 30.0f;
    done->AddComponent<ui::Button>()->onClick.Add([controller] { controller->ConfirmTurnEnd(); });
    done->SetActive(false);

    // The hint (also H): markers in a colour of their own over the points of the best play.
    SceneObject* hintMarkers = world.CreateObject("HintMarkers", hudObject);
    hintMarkers->AddComponent<ui::RectTransform>()->Stretch();
    auto* hint = hudObject->AddComponent<Hint>();
    hint->controller = controller;
    hint->status = status;
    for (int i = 1; i <= 8; ++i) {
        SceneObject* o = UiBox(world, "HintMarker" + std::to_string(i), hintMarkers, {0.0f, 0.0f},
                               {0.5f, 0.5f}, {0.0f, 0.0f}, {84.0f, 84.0f});
        auto* disc = o->AddComponent<ui::Image>();
        disc->sprite = content::ui::DiscSprite();
        disc->color = {0.20f, 0.85f, 0.95f, 0.70f};
        disc->raycastTarget = false;
        hint->markers.push_back(o->GetComponent<ui::RectTransform>());
    }
    SceneObject* hintObject = UiBox(world, "HintButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                                    {-40.0f, -620.0f}, {300.0f, 110.0f});
    hintObject->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "HintText", hintObject,
          WithKey(Localized("hint", "Hint"), Localized("key_hint", "H")), {0.5f, 0.5f},
          {0.0f, 0.0f}, {264.0f, 106.0f}, 36.0f)
        ->minFontSize = 28.0f;
    hintObject->AddComponent<ui::Button>()->onClick.Add([hint] { hint->Show(); });

    // The rules, beside the menu control (also F1).
    SceneObject* help = UiBox(world, "RulesButton", hudObject, {1.0f, 1.0f}, {1.0f, 1.0f},
                              {-360.0f, -40.0f}, {120.0f, 120.0f});
    help->AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.03f, 0.75f};
    Label(world, "RulesText", help, "?", {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}, 60.0f)
        ->bold = true;
    help->AddComponent<ui::Button>()->onClick.Add([&world] { OpenRules(world); });
    auto* arrange = hudObject->AddComponent<HudArrange>();
    arrange->statusBand = band->GetComponent<ui::RectTransform>();
    arrange->statusText = statusText;
    arrange->rulesButton = help->GetComponent<ui::RectTransform>();
    auto* rollControl = root->AddComponent<RollControl>();
    rollControl->controller = controller;
    rollControl->rollButton = button;
    rollControl->undoButton = undoButton;
    rollControl->doneButton = done;
    rollControl->hint = hint;
    rollControl->hintButton = hintObject;
}

}  // namespace

float ColumnX(int column) {
    if (column == 13) return 0.0f;
    const float half = kBarWidth * 0.5f;
    if (column <= 6) return (6.5f - float(column)) * kColumnWidth + half;
    return -((float(column) - 6.5f) * kColumnWidth + half);
}

void Build(World& world) {
    SetUpCollisionLayers(world);
    auto looks = MakeLooks();
    world.RegisterTemplate(kWhiteChipTemplate, [looks](World& w, SceneObject* parent) {
        return BuildChip(w, parent, *looks, 1);
    });
    world.RegisterTemplate(kBlackChipTemplate, [looks](World& w, SceneObject* parent) {
        return BuildChip(w, parent, *looks, 2);
    });
    RegisterGameWindows(world);
    RegisterRulesWindow(world);

    SceneObject* root = world.CreateObject("SinglePlayer");
    SceneObject* cameraObject = world.CreateObject("Main Camera", root);
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 40.0f;
    camera->nearClip = 0.05f;
    camera->farClip = 10.0f;
    // The table's own colour where its edge fades out, should any window show past it.
    camera->backgroundColor = {0.07f, 0.05f, 0.035f, 1.0f};
    root->AddComponent<CameraFit>()->camera = camera;

    SceneObject* lightObject = world.CreateObject("Light", root);
    lightObject->transform.localRotation = glm::quatLookAt(kLightDirection, {0, 1, 0});
    auto* light = lightObject->AddComponent<DirectionalLight>();
    // A warm lamp over the table and a cooler, dimmer room around it.
    light->color = {1.0f, 0.9f, 0.76f};
    light->intensity = 1.12f;
    light->ambientSky = {0.30f, 0.31f, 0.36f};
    light->ambientGround = {0.15f, 0.12f, 0.10f};
    light->shadowExtent = 0.95f;

    SceneObject* controllerObject = world.CreateObject("GameController", root);
    auto* gc = controllerObject->AddComponent<GameController>();
    gc->WhiteChipTemplate = kWhiteChipTemplate;
    gc->BlackChipTemplate = kBlackChipTemplate;
    gc->layerMaskColumns = platform::physics::LayerBit(kColumnLayer);
    gc->sceneLoad = [&world](const std::string& sceneName) { LeaveTo(world, sceneName); };
    controllerObject->AddComponent<DiceRecord>()->gameController = gc;

    // The board proper: the HUD scales it to the screen width. Checkers and dice are not in it,
    // so they keep their shape.
    SceneObject* board = world.CreateObject("GameBoard", root);
    BuildBoard(world, board, *looks, *gc);
    BuildTable(world, board, *looks);
    gc->ChipContainer = world.CreateObject("Chips", root);
    BuildDice(world, root, *looks, *gc);
    BuildHud(world, root, *gc, board);
}

namespace {

// Each look is handed over as soon as it is drawn; the renderer skips what it has already.
void HandToRenderer(World& world, const Looks& looks,
                    const std::map<std::string, std::shared_ptr<Material>>& checkerSets) {
    auto* renderer = world.GetService<platform::render::Renderer>();
    if (!renderer) return;
    for (const auto* m : {&looks.frameWood, &looks.field, &looks.trayFelt, &looks.brass,
                          &looks.table, &looks.hint, &looks.house, &looks.dice})
        if (*m && (*m)->texture) renderer->Prepare((*m)->texture);
    for (const auto& [name, m] : checkerSets)
        if (m && m->texture) renderer->Prepare(m->texture);
    if (looks.checkerMesh) renderer->Prepare(looks.checkerMesh);
}

}  // namespace

bool PrepareLooks(World& world) {
    LooksCache& cache = CachedLooks();
    bool more = true;
    if (cache.drawn < std::size(kLookPieces)) {
        kLookPieces[cache.drawn++](cache.looks);
    } else {
        more = false;
        for (const std::string& name : CheckerSetNames()) {
            if (cache.checkerSets.count(name)) continue;
            CheckerSetLook(name);
            more = true;
            break;
        }
    }
    HandToRenderer(world, cache.looks, cache.checkerSets);
    return more;
}

void RegisterScene(World& world) {
    world.RegisterScene(kSceneName, [](World& w) { Build(w); });
}

GameController* FindController(World& world) {
    SceneObject* o = world.Find("GameController");
    return o ? o->GetComponent<GameController>() : nullptr;
}

glm::vec2 ScreenPointOf(World& world, int position) {
    const Camera* camera = Camera::Main(world);
    if (!camera) return {0.0f, 0.0f};
    glm::vec3 point{0.0f};
    if (position == 0) {
        SceneObject* side = world.Find("side-glow");
        if (side) point = side->Position();
    } else {
        const int column = position >= 25 ? 13 : (position <= 12 ? position : 25 - position);
        SceneObject* columnObject = world.Find("Column" + std::to_string(column));
        if (columnObject) point = columnObject->Position();
        const bool far = position == 26 || (position >= 13 && position <= 24);
        point.z += far ? 0.3f : -0.3f;
        if (column == 13) point.y = kBarHeight;
    }
    const glm::vec3 s = camera->WorldToScreenPoint(point);
    return {s.x, s.y};
}

}  // namespace singleplayer
