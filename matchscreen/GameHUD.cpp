#include "matchscreen/GameHUD.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "engine/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

void GameHUD::OnDestroy() {
    diceListener_.Reset();
}

void GameHUD::OnStart() {
    if (gameController)
        diceListener_ =
            gameController->diceRead.Subscribe([this](const DiceRead& d) { showDiceValues(d); });
    // Measured after a layout pass, so the rectangle already spans the screen on this frame.
    if (auto* ui = platform::ui::UISystem::Find(world())) ui->Layout();
    const auto* rect = object().GetComponent<platform::ui::RectTransform>();
    const float w = rect ? rect->size().x : 0.0f;
    const float f = w / 3328.0f * 1.35f;
    platform::log::Line("SCREEN SIZE: ", w, " TARGET SCALE: ", f);
    // The board keeps its own proportions: squeezed across on a narrow screen it would leave the
    // checkers, which are not part of it, standing beside their points and on the trays. The
    // camera frames the whole board for the screen's shape instead.
    if (GameBoard) GameBoard->transform.localScale = glm::vec3(1.0f);
}

void GameHUD::OnUpdate() {
    if (saveNotice && G::O && G::O->Metrics)
        saveNotice_.Update(*saveNotice, *G::O->Metrics, world().time().unscaledTime);
}

void GameHUD::showDiceValues(const DiceRead& dice) {
    if (diceValue1) diceValue1->text = std::to_string(dice.die1);
    if (diceValue2) diceValue2->text = std::to_string(dice.die2);
}

void GameHUD::restartScene() {
    world().LoadScene("SinglePlayer");
}
