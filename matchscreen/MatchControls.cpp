#include "matchscreen/MatchControls.h"

#include <algorithm>

#include "engine/GameController.h"
#include "matchscreen/MatchWindows.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void MatchControls::OnUpdate() {
    GameController* gc = controller.Get();
    if (!gc) return;
    if (platform::ui::Button* roll = rollButton.Get()) {
        roll->interactable = gc->isDropAvailable() && !gc->gamePaused() && !gc->gameOverShowed() &&
                             gc->phase() == MatchPhase::Throwing && gc->match().currentPlayer == 1;
    }
    platform::Input& in = world().input();
    if (in.KeyPressedThisFrame(platform::keys::Space)) gc->dropDicesButton(true);
    if (in.KeyPressedThisFrame(platform::keys::Escape)) {
        if (MatchWindows* w = windows.Get()) w->ToggleMenu();
    }
    if (in.KeyPressedThisFrame(platform::keys::F1) && openRules) openRules();
    if (in.KeyPressedThisFrame('z') && in.CtrlHeld()) gc->UndoMove();
    if (in.KeyPressedThisFrame('f')) gc->FastForward();
    if (in.KeyPressedThisFrame(platform::keys::Enter)) gc->ConfirmTurnEnd();
    if (platform::ui::Button* undo = undoButton.Get()) {
        undo->interactable = gc->canUndo();
        undo->object().SetActive(gc->canUndo() || gc->phase() == MatchPhase::ConfirmTurn);
    }
    if (platform::SceneObject* done = doneButton.Get())
        done->SetActive(gc->phase() == MatchPhase::ConfirmTurn);
}

void HudArrange::OnUpdate() {
    const auto* hud = object().GetComponent<platform::ui::RectTransform>();
    if (!hud || !statusBand || !rulesButton) return;
    const float width = hud->rect().width;
    // The dice panel and the corner controls take 370 and 580 units of the top.
    const bool roomy = width >= 2160.0f;
    // A 4:3 screen's board reaches the sides and comes up close under the top row, so the status
    // line keeps to that row, between the dice and the rules, and the hint to the second.
    const bool squat = !roomy && width >= 1700.0f;
    if (roomy) {
        const float band = std::min(1100.0f, width - 2.0f * 580.0f);
        statusBand->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {band, 84.0f});
    } else if (squat) {
        statusBand->Place({0.0f, 1.0f}, {0.0f, 1.0f}, {390.0f, -40.0f}, {width - 950.0f, 120.0f});
    } else {
        // Beside the rules control, under the pips, in two lines if need be.
        statusBand->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -335.0f}, {width - 220.0f, 120.0f});
    }
    if (hintButton) {
        // Beside the board where the screen is wide. Where the board takes the screen's width it
        // comes up close under the controls: the hint joins them, in the second row on a 4:3
        // screen and in the first, left of the rules, on a portrait one.
        if (roomy) {
            hintButton->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -620.0f}, {300.0f, 110.0f});
        } else if (squat) {
            hintButton->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-420.0f, -190.0f}, {300.0f, 110.0f});
        } else {
            hintButton->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-560.0f, -40.0f}, {300.0f, 120.0f});
        }
    }
    if (statusText) {
        statusText->wordWrapping = !roomy;
        statusText->object().GetComponent<platform::ui::RectTransform>()->SetSizeDelta(
            statusBand->sizeDelta() - glm::vec2(40.0f, 4.0f));
    }
    if (width >= 1300.0f) {
        rulesButton->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-420.0f, -40.0f}, {120.0f, 120.0f});
    } else {
        rulesButton->Place({0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -335.0f}, {120.0f, 120.0f});
    }
}
