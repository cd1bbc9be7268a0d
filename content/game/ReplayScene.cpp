// The replay of a kept match on the game's own board: the same board, table, checkers, dice and
// camera as the game scene, with the replay's panels in place of the match's controls.

#include "content/game/ReplayScene.h"

#include <algorithm>
#include <functional>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "content/game/SceneParts.h"
#include "content/ui/UiKit.h"
#include "data/DataManager.h"
#include "engine/CheckerLooks.h"
#include "engine/ChipController.h"
#include "matchscreen/ReplayScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace singleplayer {

namespace {

using namespace platform;
using namespace parts;

const glm::vec4 kPanel{0.05f, 0.04f, 0.03f, 0.6f};
const glm::vec4 kControl{0.05f, 0.04f, 0.03f, 0.78f};

// The moves' band between the throw panel and the back control where the screen is wide
// enough for the three side by side, else under the throw panel, still over the board's far
// side: a portrait screen leaves its top to the panels.
class ReplayArrange : public Component {
public:
    ui::RectTransform* band = nullptr;

protected:
    void OnUpdate() override {
        const auto* hud = object().GetComponent<ui::RectTransform>();
        if (!hud || !band) return;
        const float width = hud->rect().width;
        if (width >= kTopRow) {
            band->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {860.0f, 200.0f});
        } else {
            band->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -370.0f},
                        {std::min(860.0f, width - 80.0f), 200.0f});
        }
    }

private:
    // The throw panel, the band and the back control with the margins around them.
    static constexpr float kTopRow = 460.0f + 860.0f + 360.0f + 4.0f * 40.0f;
};

ui::Image* Panel(SceneObject* o, glm::vec4 color) {
    auto* image = o->AddComponent<ui::Image>();
    image->color = color;
    image->raycastTarget = false;
    return image;
}

// A control with its label; a tap calls `action` while the replay is there.
ui::Text* Control(World& world, SceneObject* parent, const std::string& name,
                  const std::string& text, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                  glm::vec2 size, float fontSize, ObjectRef<ReplayScreen> replay,
                  std::function<void(ReplayScreen&)> action) {
    SceneObject* o = UiBox(world, name, parent, anchor, pivot, position, size);
    o->AddComponent<ui::Image>()->color = kControl;
    ui::Text* label = Label(world, name + "Text", o, text, {0.5f, 0.5f}, {0.0f, 0.0f},
                            size - glm::vec2(24.0f, 8.0f), fontSize);
    label->wordWrapping = false;
    label->minFontSize = 22.0f;
    o->AddComponent<ui::Button>()->onClick.Add([replay, action = std::move(action)] {
        if (ReplayScreen* r = replay.Get()) action(*r);
    });
    return label;
}

void BuildReplay(World& world) {
    SetUpCollisionLayers(world);
    auto looks = MakeLooks();
    SceneObject* root = world.CreateObject("Replay");
    BuildCameraAndLight(world, root);
    auto* replay = root->AddComponent<ReplayScreen>();
    const ObjectRef<ReplayScreen> ref(replay);

    SceneObject* board = world.CreateObject("GameBoard", root);
    const BoardZones zones = BuildBoard(world, board, *looks);
    BuildTable(world, board, *looks);
    replay->trays = zones.trays;
    replay->columns.assign(14, nullptr);
    for (int c = 1; c <= 13; ++c)
        replay->columns[static_cast<std::size_t>(c)] =
            board->FindChild("Column" + std::to_string(c));
    // The hint markers and the bear-off glow belong to play.
    for (int p = 1; p <= 24; ++p)
        if (SceneObject* o = board->FindChild("ColumnSelector" + std::to_string(p)))
            o->SetActive(false);
    for (SceneObject* house : zones.houses)
        if (house) house->SetActive(false);

    // In the looks the player chose for its matches.
    const std::array<int32_t, 2> chosen = ChosenCheckerLooks(G::O ? G::O->Metrics.Get() : nullptr);
    SceneObject* chips = world.CreateObject("Chips", root);
    for (int color = 1; color <= 2; ++color) {
        for (int i = 0; i < 15; ++i) {
            SceneObject* o = BuildChip(world, chips, *looks, color);
            auto* chip = o ? o->GetComponent<ChipController>() : nullptr;
            if (!chip) continue;
            chip->ApplyMaterial(chosen[static_cast<std::size_t>(color - 1)]);
            replay->chips[static_cast<std::size_t>(color - 1)].push_back(chip);
        }
    }
    replay->dice = BuildDice(world, root, *looks);
    // Where the game screen shows a throw it has read.
    replay->diceAt = {glm::vec3{0.0f, 0.139892f, 0.05498564f},
                      glm::vec3{0.0f, 0.139892f, -0.0824132f}};

    SceneObject* canvasObject = world.CreateObject("Canvas", root);
    canvasObject->AddComponent<ui::RectTransform>();
    canvasObject->AddComponent<ui::Canvas>()->portraitResolution = content::ui::kPortraitCanvas;
    SceneObject* hud = world.CreateObject("ReplayHUD", canvasObject);
    hud->AddComponent<ui::RectTransform>()->Stretch();

    // The throw, whose move it is and both sides' pips, where the game screen has its dice.
    SceneObject* info = UiBox(world, "ThrowPanel", hud, {0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -40.0f},
                              {460.0f, 300.0f});
    Panel(info, kPanel);
    replay->throwText =
        Label(world, "ThrowText", info, "", {0.5f, 1.0f}, {0.0f, -50.0f}, {420.0f, 80.0f}, 52.0f);
    replay->throwText->bold = true;
    replay->moverText =
        Label(world, "MoverText", info, "", {0.5f, 1.0f}, {0.0f, -125.0f}, {420.0f, 60.0f}, 38.0f);
    replay->pipsText[0] =
        Label(world, "PlayerPips", info, "", {0.5f, 0.0f}, {0.0f, 95.0f}, {420.0f, 50.0f}, 34.0f);
    replay->pipsText[1] =
        Label(world, "ComputerPips", info, "", {0.5f, 0.0f}, {0.0f, 40.0f}, {420.0f, 50.0f}, 34.0f);
    for (ui::Text* t :
         {replay->throwText, replay->moverText, replay->pipsText[0], replay->pipsText[1]}) {
        t->wordWrapping = false;
        t->minFontSize = 24.0f;
    }

    // The turn's moves in notation, where the replay stands and the position text, over the
    // board's far side.
    SceneObject* band =
        UiBox(world, "MoveBand", hud, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {860.0f, 200.0f});
    Panel(band, kPanel);
    hud->AddComponent<ReplayArrange>()->band = band->GetComponent<ui::RectTransform>();
    replay->moveText =
        Label(world, "MoveText", band, "", {0.5f, 1.0f}, {0.0f, -45.0f}, {820.0f, 76.0f}, 52.0f);
    replay->moveText->bold = true;
    replay->stepText =
        Label(world, "StepText", band, "", {0.5f, 1.0f}, {0.0f, -115.0f}, {820.0f, 50.0f}, 32.0f);
    replay->positionText =
        Label(world, "PositionText", band, "", {0.5f, 0.0f}, {0.0f, 30.0f}, {820.0f, 44.0f}, 28.0f);
    for (ui::Text* t : {replay->moveText, replay->stepText, replay->positionText}) {
        t->wordWrapping = false;
        t->minFontSize = 18.0f;
    }

    // Back to where the replay was opened from, as the game screen's menu control stands.
    Control(world, hud, "BackButton",
            Localized("back", "Back") + " (" + Localized("key_escape", "Esc") + ")", {1.0f, 1.0f},
            {1.0f, 1.0f}, {-40.0f, -40.0f}, {360.0f, 120.0f}, 40.0f, ref,
            [](ReplayScreen& r) { r.Back(); });

    // The steps, along the foot of the screen, over the board's near rail rather than its
    // points.
    SceneObject* foot = UiBox(world, "ReplayControls", hud, {0.5f, 0.0f}, {0.5f, 0.0f},
                              {0.0f, 16.0f}, {1360.0f, 110.0f});
    struct Step {
        const char* name;
        std::string text;
        float width;
        void (ReplayScreen::*action)();
    };
    const Step steps[] = {
        {"HomeButton", "|◀", 150.0f, &ReplayScreen::Home},
        {"PreviousTurnButton", "◀◀", 150.0f, &ReplayScreen::PreviousTurn},
        {"PreviousButton", "◀", 150.0f, &ReplayScreen::Previous},
        {"PlayButton", Localized("replay_play", "Play"), 300.0f, &ReplayScreen::TogglePlay},
        {"NextButton", "▶", 150.0f, &ReplayScreen::Next},
        {"NextTurnButton", "▶▶", 150.0f, &ReplayScreen::NextTurn},
        {"EndButton", "▶|", 150.0f, &ReplayScreen::End},
    };
    float total = -20.0f;
    for (const Step& s : steps)
        total += s.width + 20.0f;
    float x = -total * 0.5f;
    for (const Step& s : steps) {
        ui::Text* label = Control(world, foot, s.name, s.text, {0.5f, 0.0f}, {0.0f, 0.0f},
                                  {x, 0.0f}, {s.width, 110.0f}, 44.0f, ref,
                                  [action = s.action](ReplayScreen& r) { (r.*action)(); });
        if (s.action == &ReplayScreen::TogglePlay) replay->playText = label;
        x += s.width + 20.0f;
    }
}

}  // namespace

void RegisterReplayScene(World& world) {
    world.RegisterScene(ReplayScreen::kSceneName, [](World& w) { BuildReplay(w); });
}

}  // namespace singleplayer
