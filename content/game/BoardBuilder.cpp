// The board, the table under it and the checkers, with the looks they share.

#include <map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/G.h"
#include "app/Global.h"
#include "content/game/Looks.h"
#include "content/game/SceneParts.h"
#include "content/game/TableTop.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Dice.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Highlight.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace singleplayer {
namespace parts {

using namespace platform;
using namespace platform::render;
using platform::physics::BoxCollider;

namespace {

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

SceneObject* AddCollider(World& world, const std::string& name, SceneObject* parent,
                         const glm::vec3& size, const glm::vec3& position, int layer = 0) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = position;
    o->SetLayer(layer);
    auto* c = o->AddComponent<BoxCollider>(size);
    physics::DiceSettings{}.ApplyToBoard(*c);
    return o;
}

}  // namespace

void SetUpCollisionLayers(World& world) {
    auto& physics = physics::PhysicsWorld::Of(world);
    for (int layer : {kColumnLayer, kChipLayer, kBoardLayer}) {
        for (int other = 0; other < 32; ++other)
            physics.SetLayerCollision(layer, other, other == kDiceLayer && layer != kColumnLayer);
    }
    physics.SetLayerCollision(kDiceLayer, kDiceLayer, true);
}

SceneObject* AddMesh(World& world, const std::string& name, SceneObject* parent,
                     std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                     const glm::vec3& position) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = position;
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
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

SceneObject* BuildChip(World& world, SceneObject* parent, const Looks& looks, int color) {
    SceneObject* chip = world.CreateObject(color == 1 ? "WhiteChip" : "BlackChip", parent);
    chip->SetTag("Chip");
    chip->SetLayer(kChipLayer);
    auto* c = chip->AddComponent<ChipController>();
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
    // A lifted checker keeps its own colour inside an outline wide and bright enough to find at
    // a glance on a tall stack, all the way through its flight. No inner glow: tinting the
    // surface toward the outline's gold washes a dark checker out into a ring of light.
    auto* glow = mesh->AddComponent<HighlightEffect>();
    glow->outlineColor = {1.0f, 0.55f, 0.08f, 1.0f};
    glow->outlineWidth = 0.02f;
    c->MeshObject = mesh;
    return chip;
}

BoardZones BuildBoard(World& world, SceneObject* board, const Looks& looks) {
    BoardZones zones;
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
        zones.trays[static_cast<std::size_t>(i)] = tray;

        // Bear-off indicators glow over the trays checkers are borne off into; [0] is unused.
        SceneObject* house = world.CreateObject("HouseZone" + std::to_string(i), board);
        house->transform.localPosition = trayPlaces[i] + glm::vec3(0, 0.04f, 0);
        if (i > 0) {
            house->AddComponent<MeshRenderer>(houseMesh, looks.house)->castShadows = false;
        }
        zones.houses[static_cast<std::size_t>(i)] = house;
    }
    // The bear-off area the player taps: over white's borne-off tray.
    SceneObject* side = AddCollider(world, "side-glow", board, {0.11f, 0.02f, 0.38f},
                                    trayPlaces[1] + glm::vec3(0, 0.01f, -0.012f), kColumnLayer);
    (void)side;
    return zones;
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

}  // namespace parts

namespace {

using namespace parts;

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

}  // namespace singleplayer
