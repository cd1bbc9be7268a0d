/*
 * Turns a request for a hint into markers over the board and a line of notation. OnUpdate hooks
 * the controller's events once, watches for the key and, while anything is lit, places the markers
 * anew each frame. Show ranks the plays and fills lit_, the list that drives the drawing; Clear
 * empties it when a move is made or undone or the turn passes.
 */
#include "content/game/Hint.h"

#include "app/Localized.h"
#include "engine/GameController.h"
#include "engine/TrainedOpponent.h"
#include "engine/rules/Rules.h"
#include "matchscreen/MatchStatus.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace singleplayer {

void Hint::OnStart() {
    for (platform::ui::RectTransform* marker : markers)
        marker->object().SetActive(false);
}

void Hint::OnUpdate() {
    // The controller's events exist once the scene is built; the hint goes with what changes
    // the board or the turn.
    if (!subscribed_ && controller) {
        // Set before the listeners are added, and never reset, so each event gets a single
        // listener however many frames run.
        subscribed_ = true;
        // The hint may go before the controller: its listeners find it gone.
        const platform::ObjectRef<Hint> self(this);
        controller->moveMade.Add([self](const MoveMade&) {
            if (self) self->Clear();
        });
        controller->turnPassed.Add([self](int32_t) {
            if (self) self->Clear();
        });
        controller->moveUndone.Add([self] {
            if (self) self->Clear();
        });
    }
    if (!controller) return;
    const bool playerMoves =
        controller->phase() == MatchPhase::PlayerMove && controller->match().currentPlayer == 1;
    if (button) button->SetActive(playerMoves);
    if (playerMoves && world().input().KeyPressedThisFrame('h')) Show();
    // With nothing lit the markers are already hidden, by OnStart or Clear, so the projection work
    // is skipped.
    if (lit_.empty()) return;
    const platform::render::Camera* camera = lookups_.Camera(world());
    auto* ui = platform::ui::UISystem::Find(world());
    const platform::ui::Canvas* canvas = lookups_.Canvas(world());
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    if (!camera || !ui) return;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // A new hint can light fewer points than the one it replaces, and Show doesn't hide
        // markers itself, so the surplus ones go dark here.
        if (i >= lit_.size()) {
            markers[i]->object().SetActive(false);
            continue;
        }
        const glm::vec3 at = controller->StackPlace(lit_[i].first, lit_[i].second);
        const glm::vec3 s = camera->WorldToScreenPoint(at);
        markers[i]->object().SetActive(true);
        // Canvas pixels become canvas units: at a scale of 2, pixel 300 lands at 150.
        markers[i]->SetAnchoredPosition(ui->ToCanvasPixels({s.x, s.y}) / scale);
    }
}

bool Hint::Show() {
    if (!controller) return false;
    const rules::MatchState& m = controller->match();
    const bool asked = m.currentPlayer == 1 && controller->phase() == MatchPhase::PlayerMove &&
                       rules::diceLeft(m) > 0;
    if (!asked) return false;
    if (!judge_) judge_ = BestJudge(m.gameTypeID);
    const std::vector<rules::RankedPlay> plays = judge_->RankPlays(m);
    // Nothing has been changed yet, so a failed request leaves an earlier hint standing.
    if (plays.empty() || plays.front().moves.empty()) return false;
    play_ = plays.front();
    lit_.clear();
    // Where the checkers leave and arrive, each marked once, over the stack as it stands.
    for (std::size_t k = 0; k < play_.moves.size(); ++k) {
        // The same index reads moves and notated, so the two lists must run in step.
        const rules::RecordedMove& move = play_.moves[k];
        // A bear-off lights the checker's point only: it leaves the board.
        const bool bearsOff = play_.notated[k].to == 0;
        for (int32_t position : {move.from, move.to}) {
            if (bearsOff && position == move.to) continue;
            bool known = false;
            for (const auto& lit : lit_)
                known = known || lit.first == position;
            // A point shared by two moves is lit once: 8 to 5 followed by 5 to 4 lights 8, 5 and
            // 4. The size check keeps every lit entry paired with a marker.
            if (known || lit_.size() >= markers.size()) continue;
            const std::size_t n = rules::stackSize(m, position);
            // The index of the top checker: a stack of three gives 2. An empty point gives 0, as
            // subtracting from an unsigned zero would wrap to a huge height.
            lit_.emplace_back(position, n > 0 ? n - 1 : 0);
        }
    }
    const std::string line = rules::notation(play_.notated);
    platform::log::Line("Hint: ", line);
    if (status) {
        std::string text = Localized("hint_line", "Best move: @@");
        if (const auto at = text.find("@@"); at != std::string::npos) text.replace(at, 2, line);
        status->ShowNote(text, 30.0);
    }
    return true;
}

void Hint::Clear() {
    // Runs on every move and turn, so without this return it would blank status notes that have
    // nothing to do with a hint.
    if (lit_.empty()) return;
    lit_.clear();
    for (platform::ui::RectTransform* marker : markers)
        marker->object().SetActive(false);
    if (status) status->ShowNote("", 0.0);
}

}  // namespace singleplayer
