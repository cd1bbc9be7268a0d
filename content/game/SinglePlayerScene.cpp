#include "content/game/SinglePlayerScene.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "app/G.h"
#include "app/Global.h"
#include "app/SceneLoader.h"
#include "content/game/GameWindows.h"
#include "content/game/ReplayScene.h"
#include "content/game/RulesWindow.h"
#include "content/game/SceneParts.h"
#include "engine/DiceRecord.h"
#include "engine/GameController.h"
#include "matchscreen/MatchWindows.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "profile/MatchResults.h"

namespace singleplayer {
namespace {

using namespace platform;
using namespace platform::render;
using namespace parts;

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

}  // namespace

float ColumnX(int column) {
    if (column == 13) return 0.0f;
    const float half = kBarWidth * 0.5f;
    if (column <= 6) return (6.5f - float(column)) * kColumnWidth + half;
    return -((float(column) - 6.5f) * kColumnWidth + half);
}

void parts::BuildCameraAndLight(World& world, SceneObject* root) {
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
    BuildCameraAndLight(world, root);

    SceneObject* controllerObject = world.CreateObject("GameController", root);
    auto* gc = controllerObject->AddComponent<GameController>();
    gc->WhiteChipTemplate = kWhiteChipTemplate;
    gc->BlackChipTemplate = kBlackChipTemplate;
    gc->layerMaskColumns = platform::physics::LayerBit(kColumnLayer);
    gc->sceneLoad = [&world](const std::string& sceneName) { LeaveTo(world, sceneName); };
    // The profile's results hear the end first, then the result window opens.
    auto* results = controllerObject->AddComponent<MatchResults>();
    gc->matchStarted.Add([ref = platform::ObjectRef<MatchResults>(results)](const MatchStarted& m) {
        if (ref && !m.resumed && !m.fromPosition) ref->OnMatchStarted(m.gameType, m.opponent);
    });
    gc->matchEnded.Add([ref = platform::ObjectRef<MatchResults>(results)](const MatchOutcome& o) {
        if (ref) ref->OnMatchEnded(o);
    });
    auto* windows = controllerObject->AddComponent<MatchWindows>();
    windows->gameController = gc;
    windows->results = results;
    gc->matchEnded.Add([&world, ref = platform::ObjectRef<MatchWindows>(windows),
                        match = platform::ObjectRef<GameController>(gc)](const MatchOutcome& o) {
        if (!ref) return;
        ref->OpenResultWindow(o);
        if (GameOverWndUIE* window = ref->resultWindow(); window && match)
            ConnectResultActions(world, *window, *match);
    });
    controllerObject->AddComponent<DiceRecord>()->gameController = gc;

    // The board proper: the HUD scales it to the screen width. Checkers and dice are not in it,
    // so they keep their shape.
    SceneObject* board = world.CreateObject("GameBoard", root);
    const BoardZones zones = BuildBoard(world, board, *looks);
    gc->StartZones = zones.trays;
    gc->HouseZones = zones.houses;
    BuildTable(world, board, *looks);
    gc->ChipContainer = world.CreateObject("Chips", root);
    gc->Dices = BuildDice(world, root, *looks);
    BuildControls(world, root, BuildHud(world, root, *gc, board), *gc, *windows);
}

void RegisterScene(World& world) {
    world.RegisterScene(kSceneName, [](World& w) { Build(w); });
    RegisterReplayScene(world);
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
