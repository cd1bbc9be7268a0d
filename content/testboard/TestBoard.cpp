/*
 * Builds a backgammon board in code and runs its dice, its checker picking and its fireworks.
 * Build creates the controller first; the builders of the checkers and dice then store their
 * objects in it, and its per-frame update works on them. Space throws the dice as rigid bodies,
 * and once both rest their rotation is read back into face values. A pointer press casts a ray at
 * the columns and lifts or puts down the top checker found there. Drawing, colliders and picking
 * share the measures below, so a changed measure moves them together.
 */
#include "content/testboard/TestBoard.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/testboard/Textures.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Dice.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Highlight.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace testboard {
namespace {

using namespace platform;
using namespace platform::render;

// Board measures, metres. The player sits at −Z; the near half of every column is its −Z end.
constexpr float kColumnWidth = 0.086f;
constexpr float kBarWidth = 0.10f;
// Twelve columns and the bar: 12 × 0.086 + 0.10 = 1.132.
constexpr float kFieldWidth = 12 * kColumnWidth + kBarWidth;
constexpr float kFieldDepth = 1.0f;
constexpr float kFrameWidth = 0.06f;
constexpr float kFrameHeight = 0.026f;
constexpr float kBaseThickness = 0.03f;
// Two facing points take 0.84 of the field's depth of 1.0, which leaves 0.16 free between their
// tips.
constexpr float kPointLength = 0.42f;
constexpr float kCheckerRadius = 0.039f;
constexpr float kCheckerHeight = 0.016f;
// Slightly more than a checker's diameter of 0.078, so neighbours in a row lie 0.007 apart.
constexpr float kChipStep = 0.085f;
constexpr float kDieSize = 0.04f;
constexpr float kTableSize = 3.2f;
constexpr glm::vec3 kClothColor{0.10f, 0.27f, 0.17f};
constexpr float kClothEdge = 0.45f;  // brightness of the cloth at its edge
// Picking tests this layer only, so the checkers, on a layer of their own, cannot stop the ray
// before it reaches their column.
constexpr int kColumnLayer = 8;
constexpr int kChipLayer = 9;

// Die faces in the atlas order of meshes::RoundedBox (+X, +Y, +Z, −X, −Y, −Z): opposite faces
// add up to seven.
constexpr int kDieValueOfFace[6] = {2, 3, 6, 5, 4, 1};
// Must keep the order of kDieValueOfFace: a face index found in one table is used in the other.
const glm::vec3 kDieFaceNormals[6] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                      {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

// Centre of a column along X. Columns 1 to 6 run outward from the bar towards −X and 7 to 12
// outward towards +X, so column 1 is at −0.093, 6 at −0.523, 7 at 0.093 and 12 at 0.523. Column 13
// is the bar itself, in the middle.
float ColumnX(int column) {
    if (column == 13) return 0.0f;
    const float half = kBarWidth * 0.5f;
    return column <= 6 ? -(half + (float(column) - 0.5f) * kColumnWidth)
                       : half + (float(column - 6) - 0.5f) * kColumnWidth;
}

// Rotation that turns the face bearing the value upwards, about the axis perpendicular to its
// normal and the up direction. For 6 the face is +Z, a quarter turn away; for 3 it is +Y and
// nothing turns. A value that no face bears also gives no turn.
glm::quat FaceUp(int value) {
    for (int f = 0; f < 6; ++f) {
        if (kDieValueOfFace[f] != value) continue;
        const glm::vec3 n = kDieFaceNormals[f], up{0, 1, 0};
        const float d = glm::dot(n, up);
        if (d > 0.999f) return glm::quat(1, 0, 0, 0);
        // The normal points straight down (value 4), where the cross product below would be zero
        // and could not be normalised; half a turn about X does the same job.
        if (d < -0.999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1, 0, 0));
        return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(n, up)));
    }
    return glm::quat(1, 0, 0, 0);
}

// Materials with a texture are given white as their colour here, because the texture already
// carries the colour.
std::shared_ptr<Material> MakeMaterial(const glm::vec3& color, float specular, float shininess,
                                       std::shared_ptr<Image> texture = nullptr,
                                       float metallic = 0.0f) {
    auto m = std::make_shared<Material>();
    m->baseColor = glm::vec4(color, 1.0f);
    m->specular = specular;
    m->shininess = shininess;
    m->texture = std::move(texture);
    m->metallic = metallic;
    return m;
}

// The position is local to the parent. The object is returned so that callers can go on to turn
// it, add a collider or switch off its shadow.
SceneObject* AddMesh(World& world, const std::string& name, SceneObject* parent,
                     std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                     const glm::vec3& position) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = position;
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// The scene's script: throws, picks, fireworks, and the little dice read-out on the canvas.
class TestBoardController : public Component {
public:
    std::array<SceneObject*, 2> dice{};
    // Stacks of checkers per position 1..24, bottom first.
    std::array<std::vector<SceneObject*>, 27> stacks;
    SceneObject* lifted = nullptr;
    // Local position to return to; meaningful only while lifted is set.
    glm::vec3 liftedRestPosition{0.0f};
    ParticleSystem* fireworks = nullptr;
    // Upper faces of the two dice, 0 for a die whose face could not be read. BuildDice turns the
    // dice to the starting values, so the read-out agrees with them before the first throw.
    std::array<int, 2> values{5, 3};

protected:
    // Input is handled before the read-out is drawn, so a throw already shows as rolling in the
    // same frame.
    void OnUpdate() override {
        Input& in = world().input();
        if (in.KeyPressedThisFrame(keys::Space)) Throw();
        if (in.KeyPressedThisFrame('f')) {
            fireworks->Play();
            CallAfter(2.5, [this] { fireworks->Stop(); });
        }
        if (in.PointerPressedThisFrame()) Pick(in.PointerPosition());
        if (rolling_) WatchDice();
        DrawReadout();
    }

private:
    // May be called during a roll: position, rotation and speeds are all replaced and the clock
    // starts again. The dice begin near the player and fly towards +Z.
    void Throw() {
        Random& rnd = RunRandom();
        for (int i = 0; i < 2; ++i) {
            SceneObject* die = dice[std::size_t(i)];
            // The centres are 0.07 apart, just over the 0.0693 diagonal of a 0.04 cube, so the
            // dice do not overlap whatever their rotation. The height of 0.22 is below the 0.3 top
            // of the rail colliders.
            die->SetPosition({0.22f + 0.07f * float(i), 0.22f, -0.36f});
            // The small offset keeps a draw of three zeros from being normalised, which has no
            // defined direction.
            const glm::vec3 axis = glm::normalize(
                glm::vec3(rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f)) +
                glm::vec3(0.001f));
            die->SetRotation(glm::angleAxis(rnd.Range(0.0f, glm::two_pi<float>()), axis));
            auto* body = die->GetComponent<physics::RigidBody>();
            body->SetVelocity(
                {rnd.Range(-0.25f, 0.05f), rnd.Range(-0.2f, 0.2f), rnd.Range(0.9f, 1.4f)});
            body->SetAngularVelocity(
                {rnd.Range(-25.0f, 25.0f), rnd.Range(-25.0f, 25.0f), rnd.Range(-25.0f, 25.0f)});
            body->WakeUp();
            die->GetComponent<HighlightEffect>()->highlighted = false;
        }
        rolling_ = true;
        rollTime_ = 0.0;
        log::Line("TestBoard: dice thrown");
    }

    // Ends the roll once both dice rest; until then each frame returns early and values keeps the
    // previous result.
    void WatchDice() {
        rollTime_ += world().time().deltaTime;
        // The first 0.3 seconds are not judged, so a roll cannot end in the moment after the
        // throw.
        if (rollTime_ < 0.3) return;
        for (SceneObject* die : dice)
            if (!die->GetComponent<physics::RigidBody>()->IsResting()) return;
        rolling_ = false;
        for (std::size_t i = 0; i < 2; ++i) {
            const auto reading = physics::ReadUpperFace(dice[i]->Rotation(), kDieFaceNormals);
            // A negative face means no reading; the 0 stored for it makes the read-out draw an
            // empty square.
            values[i] = reading.face >= 0 ? kDieValueOfFace[reading.face] : 0;
            auto* glow = dice[i]->GetComponent<HighlightEffect>();
            glow->highlighted = true;
        }
        log::Line("TestBoard: dice show ", values[0], " and ", values[1], " after ", rollTime_,
                  " s");
    }

    // Turns a pointer position into a board position and toggles its top checker. A press that
    // hits no column, the bar or an empty position returns before PutDown, so a checker already
    // lifted stays up.
    void Pick(glm::vec2 pointer) {
        const Camera* camera = Camera::Main(world());
        if (!camera) return;
        const Ray ray = camera->ScreenPointToRay(pointer);
        auto hit = physics::PhysicsWorld::Of(world()).Raycast(ray, physics::LayerBit(kColumnLayer));
        if (!hit) return;
        const std::string& name = hit->object->name();
        log::Line("NAME: ", name);
        if (name.rfind("Column", 0) != 0) return;
        // The number follows the six letters of "Column"; a name without digits gives 0, which the
        // range test below rejects in either half.
        int k = std::atoi(name.c_str() + 6);
        const float h = PointerHeightFraction(pointer, world().screenHeight);
        // The lower half of the screen counts as the near half, where the position equals the
        // column; in the upper half it is 25 minus the column, so column 8 gives 8 or 17.
        // BuildCheckers uses the same mapping. The bar gives 25 or 26, which the next test turns
        // away.
        if (k > 12)
            k = h < 0.5f ? 25 : 26;
        else if (h >= 0.5f)
            k = 25 - k;
        if (k < 1 || k > 24 || stacks[std::size_t(k)].empty()) return;
        SceneObject* top = stacks[std::size_t(k)].back();
        // Compared before PutDown, which clears lifted. Pressing the lifted checker again thus
        // only puts it down, while another one is lifted in its place.
        const bool same = lifted == top;
        PutDown();
        if (!same) Lift(top);
    }

    // Expects nothing to be lifted, since the one saved rest position would be overwritten. The
    // mesh is switched off while the highlight is told to show all the same. The checker stays in
    // its stack, so the next pick there finds it again.
    void Lift(SceneObject* checker) {
        lifted = checker;
        liftedRestPosition = checker->transform.localPosition;
        checker->transform.localPosition.y += 0.035f;
        checker->GetComponent<MeshRenderer>()->SetEnabled(false);
        auto* glow = checker->GetComponent<HighlightEffect>();
        glow->highlighted = true;
        glow->showWhenHidden = true;
    }

    // Undoes each change made by Lift, so the two have to be kept in step. Does nothing when no
    // checker is up.
    void PutDown() {
        if (!lifted) return;
        lifted->transform.localPosition = liftedRestPosition;
        lifted->GetComponent<MeshRenderer>()->SetEnabled(true);
        auto* glow = lifted->GetComponent<HighlightEffect>();
        glow->highlighted = false;
        glow->showWhenHidden = false;
        lifted = nullptr;
    }

    // Two small dice in the corner: white squares with dark pips, drawn on the canvas.
    void DrawReadout() {
        auto* renderer = world().GetService<Renderer>();
        if (!renderer) return;
        // Sizes are given for a screen 720 pixels high and grow with it, but never shrink: at 1440
        // the unit is 2 and a die is 88 pixels wide.
        const float unit = std::max(1.0f, float(world().screenHeight) / 720.0f);
        const float s = 44.0f * unit, pad = 14.0f * unit;
        Canvas& canvas = renderer->canvas();
        // The panel reaches 6 units beyond the dice on every side: they span 14 to 116 units
        // across, the panel 8 to 122.
        canvas.AddColor({pad - 6 * unit, pad - 6 * unit, 2 * s + pad + 12 * unit, s + 12 * unit},
                        {0.05f, 0.04f, 0.03f, 0.55f});
        // Indexed by the face value, row 0 being empty. Each pair is a column and row of a 3 by 3
        // grid, where 0, 1 and 2 lie at 0.25, 0.5 and 0.75 of the die's side.
        static const int kPips[7][6][2] = {
            {},
            {{1, 1}},
            {{0, 0}, {2, 2}},
            {{0, 0}, {1, 1}, {2, 2}},
            {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
            {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
            {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
        };
        for (int i = 0; i < 2; ++i) {
            const float x = pad + float(i) * (s + pad), y = pad;
            const float alpha = rolling_ ? 0.45f : 1.0f;
            canvas.AddColor({x, y, s, s}, {0.95f, 0.93f, 0.86f, alpha});
            const int v = values[std::size_t(i)];
            // Keeps the table lookup within rows 1 to 6 and leaves the squares blank and faded
            // during a roll.
            if (v < 1 || v > 6 || rolling_) continue;
            const float p = s * 0.16f;
            for (int k = 0; k < v; ++k) {
                const float cx = x + s * (0.25f + 0.25f * kPips[v][k][0]);
                const float cy = y + s * (0.25f + 0.25f * kPips[v][k][1]);
                canvas.AddColor({cx - p * 0.5f, cy - p * 0.5f, p, p}, {0.1f, 0.08f, 0.07f, 1});
            }
        }
    }

    bool rolling_ = false;
    double rollTime_ = 0.0;
};

// Heights are measured from the top of the base slab, which lies at y = 0; the wood of the frame
// and bar rises to 0.026 above it. Across, the board is 1.252 by 1.12 with its frame.
void BuildBoard(World& world, SceneObject* board) {
    const float outerW = kFieldWidth + 2 * kFrameWidth, outerD = kFieldDepth + 2 * kFrameWidth;
    WoodLook walnut;
    walnut.light = {0.47f, 0.29f, 0.16f};
    walnut.dark = {0.25f, 0.14f, 0.08f};
    walnut.rings = 7.0f;
    walnut.seed = 3;
    auto frameWood = MakeMaterial({1, 1, 1}, 0.35f, 48.0f, Wood(512, 256, walnut));
    WoodLook maple;
    maple.light = {0.86f, 0.71f, 0.50f};
    maple.dark = {0.72f, 0.54f, 0.34f};
    maple.rings = 12.0f;
    maple.waviness = 0.9f;
    maple.seed = 11;
    auto fieldWood = MakeMaterial({1, 1, 1}, 0.12f, 24.0f, Wood(512, 512, maple));
    // Seen at about their own size from the player's seat: smaller copies would only cost.
    fieldWood->texture->mipmaps = false;
    frameWood->texture->mipmaps = false;
    auto brass = MakeMaterial({0.83f, 0.64f, 0.30f}, 0.9f, 70.0f, nullptr, 1.0f);
    auto redPoint = MakeMaterial({0.56f, 0.12f, 0.09f}, 0.2f, 30.0f);
    auto darkPoint = MakeMaterial({0.18f, 0.12f, 0.09f}, 0.2f, 30.0f);

    // Base and field: one slab for the look, one collider for the dice.
    SceneObject* base =
        AddMesh(world, "board-base", board, meshes::Box({outerW, kBaseThickness, outerD}),
                frameWood, {0, -kBaseThickness * 0.5f, 0});
    // The slab's full size, so its top at y = 0 is the floor on which the dice land.
    base->AddComponent<physics::BoxCollider>(glm::vec3(outerW, kBaseThickness, outerD));
    // Its shadow would fall on the table only, which has it painted in.
    base->GetComponent<MeshRenderer>()->castShadows = false;
    // Raised by half a millimetre, since a plane level with the slab's top would flicker against
    // it. The points lie a little higher again for the same reason.
    AddMesh(world, "field", board, meshes::Plane(kFieldWidth, kFieldDepth), fieldWood,
            {0, 0.0005f, 0})
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;

    // Rails of the frame; their colliders reach higher than the wood so dice stay in.
    struct Rail {
        const char* name;
        glm::vec3 size, pos;
    };
    const float railY = kFrameHeight * 0.5f;
    const Rail rails[] = {
        {"rail-near",
         {outerW, kFrameHeight, kFrameWidth},
         {0, railY, -(kFieldDepth + kFrameWidth) * 0.5f}},
        {"rail-far",
         {outerW, kFrameHeight, kFrameWidth},
         {0, railY, (kFieldDepth + kFrameWidth) * 0.5f}},
        {"rail-left",
         {kFrameWidth, kFrameHeight, kFieldDepth},
         {-(kFieldWidth + kFrameWidth) * 0.5f, railY, 0}},
        {"rail-right",
         {kFrameWidth, kFrameHeight, kFieldDepth},
         {(kFieldWidth + kFrameWidth) * 0.5f, railY, 0}},
        {"bar", {kBarWidth, kFrameHeight, kFieldDepth}, {0, railY, 0}},
    };
    for (const Rail& r : rails) {
        SceneObject* o =
            AddMesh(world, r.name, board, meshes::RoundedBox(r.size, 0.006f, 2), frameWood, r.pos);
        // The offset cancels the rail's own height: the collider's centre comes to 0.15 and it
        // spans 0 to 0.3, over wood only 0.026 high. The bar has one as well, so dice thrown on
        // the +X side stay in that half.
        o->AddComponent<physics::BoxCollider>(glm::vec3(r.size.x, 0.3f, r.size.z),
                                              glm::vec3(0, 0.15f - railY, 0));
    }
    // Brass: corner caps, the hinges on the bar and a thin inlay along the bar's edges.
    const auto cap = meshes::RoundedBox(
        {kFrameWidth + 0.008f, kFrameHeight + 0.006f, kFrameWidth + 0.008f}, 0.008f, 3);
    // The two low bits of i choose the signs of x and z, which gives the four corners. Half the
    // cap's height as y sets its underside at 0.
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1 ? 1 : -1) * (kFieldWidth + kFrameWidth) * 0.5f;
        const float z = (i & 2 ? 1 : -1) * (kFieldDepth + kFrameWidth) * 0.5f;
        AddMesh(world, "brass-corner", board, cap, brass, {x, (kFrameHeight + 0.006f) * 0.5f, z});
    }
    const auto hinge = meshes::Cylinder(0.011f, 0.16f, 20, 0.002f);
    for (float z : {-0.28f, 0.28f}) {
        SceneObject* o =
            AddMesh(world, "brass-hinge", board, hinge, brass, {0, kFrameHeight + 0.004f, z});
        // The cylinder stands along Y when made; a quarter turn about X lays it along the bar.
        o->transform.localRotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    }
    const auto inlay = meshes::Box({0.006f, 0.002f, kFieldDepth});
    for (float x : {-kBarWidth * 0.5f + 0.01f, kBarWidth * 0.5f - 0.01f})
        AddMesh(world, "brass-inlay", board, inlay, brass, {x, kFrameHeight + 0.001f, 0});

    // Points and the clickable columns (layer 8), "Column1" … "Column13".
    const auto point = meshes::Triangle(kColumnWidth * 0.9f, kPointLength, 0.0012f);
    for (int c = 1; c <= 13; ++c) {
        SceneObject* column = world.CreateObject("Column" + std::to_string(c), board);
        column->SetTag("Column");
        column->SetLayer(kColumnLayer);
        column->transform.localPosition = {ColumnX(c), 0.0f, 0.0f};
        // A thin slab over the whole depth, so one collider serves both halves and Pick tells them
        // apart by the pointer's height. The bar's slab is raised to the top of its wood.
        column->AddComponent<physics::BoxCollider>(
            glm::vec3(c == 13 ? kBarWidth : kColumnWidth, 0.01f, kFieldDepth),
            glm::vec3(0, c == 13 ? kFrameHeight : 0.0f, 0));
        if (c == 13) continue;
        for (int half = 0; half < 2; ++half) {
            // Colours alternate between neighbours and between the two ends of a column: column 2
            // is dark at the near end and red at the far end.
            const bool dark = (c + half) % 2 == 0;
            SceneObject* p = AddMesh(world, "point", column, point, dark ? darkPoint : redPoint,
                                     {0, 0.0006f, half ? kFieldDepth * 0.5f : -kFieldDepth * 0.5f});
            // Half a turn makes the far point face the middle of the board, as the near one does.
            if (half)
                p->transform.localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
            p->GetComponent<MeshRenderer>()->castShadows = false;
        }
    }
}

// Creates the checkers one by one and pushes each onto its position's stack. The stack's size
// before the push gives the next place, so the order in the list decides which checker is on top
// for Pick.
void BuildCheckers(World& world, SceneObject* board, TestBoardController& controller) {
    const auto mesh = meshes::Cylinder(kCheckerRadius, kCheckerHeight, 20, 0.004f);
    const glm::vec3 ivory{0.93f, 0.90f, 0.82f}, ebony{0.16f, 0.14f, 0.13f};
    auto whiteSide = MakeMaterial(ivory, 0.35f, 40.0f);
    auto whiteTop = MakeMaterial({1, 1, 1}, 0.35f, 40.0f, CheckerTop(128, ivory));
    auto blackSide = MakeMaterial(ebony, 0.55f, 64.0f);
    auto blackTop = MakeMaterial({1, 1, 1}, 0.55f, 64.0f, CheckerTop(128, ebony));
    // The classic start: white 5,5,5, 7×5, 13,13, 24×5; black 1×5, 12,12, 18×5, 20×3.
    const std::vector<std::pair<int, int>> start = {
        {5, 1},  {5, 1},  {5, 1},  {7, 1},  {7, 1},  {7, 1},  {7, 1},  {7, 1},  {13, 1}, {13, 1},
        {24, 1}, {24, 1}, {24, 1}, {24, 1}, {24, 1}, {1, 2},  {1, 2},  {1, 2},  {1, 2},  {1, 2},
        {12, 2}, {12, 2}, {18, 2}, {18, 2}, {18, 2}, {18, 2}, {18, 2}, {20, 2}, {20, 2}, {20, 2}};
    int id = 0;
    for (auto [position, color] : start) {
        auto& stack = controller.stacks[std::size_t(position)];
        const int n = int(stack.size());
        const bool nearHalf = position <= 12;
        // Positions 13 to 24 lie in the far half of the columns counted backwards: 13 is column 12
        // and 24 is column 1.
        const int column = nearHalf ? position : 25 - position;
        // Five checkers fill a row from the edge inwards; a sixth (n = 5) would start a second
        // layer at slot 0, 0.02 higher. The starting stacks hold five at most and so stay in one
        // layer.
        const float slot = float(n % 5), row = float(n / 5);
        // 0.5 − 0.062 + 0.02 = 0.458 from the middle. In the near half the first checker lies at z
        // = −0.458 and the fifth at −0.118.
        const float edge = kFieldDepth * 0.5f - 0.062f + 0.02f;
        const float z = nearHalf ? -edge + kChipStep * slot : edge - kChipStep * slot;
        const float y = 0.001f + kCheckerHeight * 0.5f + row * 0.02f;
        SceneObject* chip = world.CreateObject("Chip" + std::to_string(++id), board);
        chip->SetTag("Chip");
        chip->SetLayer(kChipLayer);
        chip->transform.localPosition = {ColumnX(column), y, z};
        auto* r = chip->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        // The side comes first and the top second, in both colours.
        r->materials =
            color == 1 ? std::vector{whiteSide, whiteTop} : std::vector{blackSide, blackTop};
        chip->AddComponent<physics::BoxCollider>(
            glm::vec3(2 * kCheckerRadius, kCheckerHeight, 2 * kCheckerRadius));
        auto* glow = chip->AddComponent<HighlightEffect>();
        glow->outlineColor = {1.0f, 0.82f, 0.3f, 1.0f};
        glow->outlineWidth = 0.007f;
        stack.push_back(chip);
    }
}

// Expects the controller's values to hold the faces to show, as the dice are laid out to match
// them, and hands it the dice that Throw and WatchDice work on.
void BuildDice(World& world, SceneObject* board, TestBoardController& controller) {
    const auto mesh = meshes::RoundedBox(glm::vec3(kDieSize), kDieSize * 0.16f, 2);
    auto material =
        MakeMaterial({1, 1, 1}, 0.45f, 60.0f,
                     DiceFaces(96, kDieValueOfFace, {0.95f, 0.93f, 0.87f}, {0.08f, 0.07f, 0.07f}));
    // Half a die's size as height rests each one on the field.
    const glm::vec3 rest[2] = {{0.30f, kDieSize * 0.5f, 0.02f}, {0.39f, kDieSize * 0.5f, -0.05f}};
    for (int i = 0; i < 2; ++i) {
        SceneObject* die = world.CreateObject("Dice" + std::to_string(i + 1), board);
        die->SetTag("Dice");
        die->transform.localPosition = rest[i];
        // The face is turned up first and the turn about Y follows, which leaves the upper face as
        // it is. In the other order the sideways turn would no longer be about the vertical.
        die->transform.localRotation = glm::angleAxis(0.35f * float(i + 1), glm::vec3(0, 1, 0)) *
                                       FaceUp(controller.values[std::size_t(i)]);
        die->AddComponent<MeshRenderer>(mesh, material);
        die->AddComponent<physics::BoxCollider>(glm::vec3(kDieSize));
        auto* body = die->AddComponent<physics::RigidBody>();
        body->mass = 0.02f;
        auto* glow = die->AddComponent<HighlightEffect>();
        glow->highlighted = true;
        glow->innerGlow = 0.18f;
        glow->innerGlowColor = {1.0f, 0.95f, 0.7f, 1.0f};
        glow->outlineColor = {1.0f, 0.9f, 0.5f, 0.8f};
        glow->outlineWidth = 0.004f;
        controller.dice[std::size_t(i)] = die;
    }
}

}  // namespace

// The controller has to exist before the checkers and dice are built, because their builders write
// into it. Everything hangs below one root object.
void Build(World& world) {
    SceneObject* root = world.CreateObject("TestBoard");
    auto* controller = root->AddComponent<TestBoardController>();

    SceneObject* cameraObject = world.CreateObject("Main Camera", root);
    cameraObject->SetTag("MainCamera");
    const glm::vec3 eye{0.0f, 1.22f, -1.02f}, target{0.0f, -0.03f, -0.02f};
    cameraObject->transform.localPosition = eye;
    // The camera sits above the player's side at −Z and looks down at a point close to the board's
    // centre.
    cameraObject->transform.localRotation =
        glm::quatLookAt(glm::normalize(target - eye), {0, 1, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 42.0f;
    camera->nearClip = 0.05f;
    camera->farClip = 10.0f;
    // Beyond the cloth the picture is the camera's clear colour: the cloth's edge fades into it,
    // and those pixels cost nothing to draw.
    camera->backgroundColor = glm::vec4(kClothColor * kClothEdge, 1.0f);

    SceneObject* lightObject = world.CreateObject("Light", root);
    lightObject->transform.localRotation =
        glm::quatLookAt(glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f)), {0, 1, 0});
    auto* light = lightObject->AddComponent<DirectionalLight>();
    light->intensity = 1.05f;
    light->shadowExtent = 0.85f;

    // The table the board lies on: drawn unlit with its light and the board's shadow painted
    // in, as it covers half the picture and never changes.
    const glm::vec2 footprint{kFieldWidth + 2 * kFrameWidth, kFieldDepth + 2 * kFrameWidth};
    // The painted shadow is made for this footprint, the board's outer size; a board changed in
    // BuildBoard alone would no longer match it.
    auto felt = MakeMaterial({1, 1, 1}, 0.0f, 1.0f,
                             TableCloth(256, kTableSize, footprint, kClothColor, kClothEdge));
    felt->unlit = true;
    felt->texture->mipmaps = false;  // low contrast: nothing to shimmer
    // Level with the underside of the base slab, so the board stands on the cloth.
    SceneObject* table = AddMesh(world, "table", root, meshes::Plane(kTableSize, kTableSize), felt,
                                 {0, -kBaseThickness, 0});
    table->GetComponent<MeshRenderer>()->castShadows = false;

    SceneObject* board = world.CreateObject("GameBoard", root);
    BuildBoard(world, board);
    BuildCheckers(world, board, *controller);
    BuildDice(world, board, *controller);

    SceneObject* sparks = world.CreateObject("Fireworks", root);
    sparks->transform.localPosition = {0.0f, 0.26f, -0.05f};
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // Bursts repeat until Stop is called, which the controller does 2.5 seconds after F is
    // pressed.
    ps->loop = true;
    ps->burstInterval = 0.45f;
    ps->burstSpread = {0.4f, 0.08f, 0.25f};
    ps->sizeMin = 0.016f;
    ps->sizeMax = 0.026f;
    ps->startSpeedMin = 0.35f;
    ps->startSpeedMax = 0.55f;
    ps->gravity = {0.0f, -0.35f, 0.0f};
    ps->palette = {{1.0f, 0.55f, 0.2f, 1},
                   {0.4f, 0.8f, 1.0f, 1},
                   {1.0f, 0.3f, 0.5f, 1},
                   {0.6f, 1.0f, 0.4f, 1},
                   {1.0f, 0.9f, 0.4f, 1}};
    // The controller uses this pointer without a test when F is pressed, so the scene must always
    // set it.
    controller->fireworks = ps;
}

void RegisterScene(World& world) {
    world.RegisterScene(kSceneName, [](World& w) { Build(w); });
}

}  // namespace testboard
