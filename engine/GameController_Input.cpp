// Taps on the board, lifting checkers, and the flights of what a move did.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "engine/ChipController.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "engine/rules/Rules.h"
#include "engine/rules/Undo.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"

namespace {

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void GameController::OnUpdate() {
    // Added ahead of the returns below, so frames without a tap count as well.
    gameTime_ += world().time().deltaTime;
    platform::Input& input = world().input();
    if (!input.PointerPressedThisFrame()) return;
    // Only the human plays by taps; during the computer's turn they would lift its checkers.
    if (paused_ || match_.currentPlayer != 1) return;
    // A tap on the interface (the roll control) is not a tap on the board beneath it.
    if (auto* ui = platform::ui::UISystem::Find(world());
        ui && ui->Raycast(input.PointerPosition()))
        return;
    Tap(input.PointerPosition());
}

// Columns 1 to 12 each hold two points, one per screen half: column 3 means point 3 in the lower
// half and 25 - 3 = 22 in the upper. Column 13 is the bar, split the same way between the colours.
// A fraction of exactly 0.5 counts as upper.
int32_t GameController::TapPosition(int32_t columnNumber, float heightFraction) {
    if (columnNumber > 12) return heightFraction < 0.5f ? rules::kBarColor2 : rules::kBarColor1;
    if (heightFraction >= 0.5f) return 25 - columnNumber;
    return columnNumber;
}

void GameController::Tap(glm::vec2 pointer) {
    const platform::render::Camera* camera = platform::render::Camera::Main(world());
    if (!camera) return;
    const platform::render::Ray ray = camera->ScreenPointToRay(pointer);
    auto hit = platform::physics::PhysicsWorld::Of(world()).Raycast(ray, layerMaskColumns);
    if (!hit || !hit->object) return;
    const std::string name = hit->object->name();
    platform::log::Line("NAME: ", name);
    if (boardLocked_) return;

    // The bear-off area means the current player's bear-off column; a bear-off is an ordinary
    // move there, which the rules take off the board.
    if (name == "side-glow") {
        if (selectedChip_ && escapeAvailable_) ColumnSelector(currentBearOffColumn());
        return;
    }
    if (name.find("Column") == std::string::npos) return;
    const int32_t column = name.size() > 6 ? std::atoi(name.c_str() + 6) : 0;
    if (column < 1 || column > 13) return;
    // The half is the side of the board's middle line the ray crosses the column's base on: on
    // a landscape screen that is the screen's half, as the camera looks at the board's centre,
    // and it still holds on a portrait screen, where the board is turned across the screen.
    const glm::vec3 base = hit->object->Position();
    float h = platform::render::PointerHeightFraction(pointer, world().screenHeight);
    if (std::abs(ray.direction.y) > 1e-6f) {
        const float t = (base.y - ray.origin.y) / ray.direction.y;
        h = ray.GetPoint(t).z > base.z ? 0.75f : 0.25f;
    }
    ColumnSelector(TapPosition(column, h));
}

void GameController::ColumnSelector(int32_t columnId) {
    if (columnId < 1 || columnId > 26) return;
    const bool busy = !rules::checkAvailability(
        match_, selectedChip_ ? &Record(*selectedChip_) : nullptr, columnId);
    const bool listed = Contains(availableColums_, columnId);
    platform::log::Line("COLUMN SELECTED:", columnId, " busy: ", busy ? "true" : "false",
                        " available: ", listed ? "true" : "false");

    ChipController* top = CheckerOf(rules::topChip(match_, columnId));
    const ChipData* topRecord = rules::topChip(match_, columnId);
    const bool ownTop = top && topRecord->color == match_.currentPlayer && takeAvailable_;
    // Only the human's taps while its dice are in are told why they did nothing.
    auto refuse = [this](TapRefusal why) {
        if (match_.currentPlayer == 1 && takeAvailable_) tapRefused.Raise(why);
    };
    if (top) {
        if (!selectedChip_ || Record(*selectedChip_).chipPosition == columnId) {
            if (ownTop) {
                ChipSelector(top);
            } else if (!selectedChip_ && topRecord->color != match_.currentPlayer) {
                refuse(TapRefusal::ComputerCheckers);
            }
            return;
        }
    }
    if (!selectedChip_ || !listed || busy) {
        if (ownTop) {
            platform::log::Line("TAKE ANOTHER");
            delayedChip_ = top;
            if (selectedChip_) ChipSelector(selectedChip_);
            CallAfter(Paced(pacing::kTakeAnother), [this] { delayedSelect(); });
        } else {
            refuse(selectedChip_ ? TapRefusal::NotATarget : TapRefusal::NoChecker);
        }
        return;
    }

    MakeMove(*selectedChip_, columnId);
}

void GameController::MakeMove(ChipController& chip, int32_t columnId) {
    const int32_t player = match_.currentPlayer;
    if (player == 1) undo_.push_back(rules::takeSnapshot(match_, ChipsData()));
    const rules::MoveResult move = rules::applyMove(match_, Record(chip), columnId, MovesDetailed_);
    boardLocked_ = true;
    Landing landing;
    landing.moved = &chip;
    if (move.hit) landing.hit = CheckerOf(move.hit);
    landing.winner = move.winner;
    const double now = MatchClock();
    landing.putDownAt = now + Paced(pacing::kFlight);
    landing.unlockAt = now + Paced(pacing::kUnlock);
    landing.endAt = now + Paced(pacing::kGameOverCheck);
    // Every move is followed by a look for the match's end: a winning move made sooner after the
    // move before it than that look ends the match at the earlier look, its checker put down and
    // the board unlocked first.
    if (move.winner != 0 && previousEndCheck_ > now) {
        landing.endAt = std::min(landing.endAt, previousEndCheck_);
        landing.putDownAt = std::min(landing.putDownAt, landing.endAt);
        landing.unlockAt = std::min(landing.unlockAt, landing.endAt);
    }
    previousEndCheck_ = now + Paced(pacing::kGameOverCheck);
    Animate(move);
    landing_ = landing;
    moveMade.Raise(
        MoveMade{player, move.from, move.to, move.pips, move.hit != nullptr, move.borneOff});
}

platform::Routine GameController::WaitForClock(double at) {
    if (at > MatchClock() + platform::kTimeEpsilon) co_await platform::Wait(at - MatchClock());
}

platform::Routine GameController::Land(Landing move) {
    co_await WaitForClock(move.putDownAt);
    PutDown(move.hit.Get());
    platform::log::Line("PutDownChip ");
    ChipController* moved = move.moved.Get();
    PutDown(moved);
    if (selectedChip_ == moved) selectedChip_ = nullptr;
    co_await WaitForClock(move.unlockAt);
    boardLocked_ = false;
}

platform::Routine GameController::EndMatch(Landing move) {
    co_await WaitForClock(move.endAt);
    checkGameOver();
}

void GameController::Animate(const rules::MoveResult& move) {
    ChipController& chip = *CheckerOf(move.moved);
    platform::SceneObject& o = chip.object();
    glm::quat rotation = o.Rotation();
    if (move.hit) kickChip(*CheckerOf(move.hit), rotation);

    glm::vec3 destination;
    if (move.borneOff) {
        // Into its colour's tray, next to those borne off before it.
        int32_t out = 0;
        for (const ChipData& c : records_) {
            if (c.color == move.moved->color && !c.in_game) ++out;
        }
        destination = TrayPlace(move.moved->color == 1 ? 1 : 2, out - 1);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
        // On top of the checkers already there.
        destination = StackPlace(move.to, rules::stackSize(match_, move.to) - 1);
    }
    Fly(chip, destination, rotation);
    hideSelectors();
}

void GameController::Fly(ChipController& chip, const glm::vec3& destination,
                         const glm::quat& rotation) {
    platform::SceneObject& o = chip.object();
    if (auto* movement = o.GetComponent<ObjectsMovement>()) {
        // Destination and Position() are both world coordinates, so the movement must not work in
        // local ones.
        movement->isLocal = false;
        const float distance = glm::length(destination - o.Position());
        movement->moveObject(destination, rotation, static_cast<float>(Paced(pacing::kFlight)),
                             2.0f * distance, 100.0f);
    } else {
        // Without a movement component the checker jumps straight to its place, so the scene still
        // matches the match.
        o.SetPosition(destination);
        o.SetRotation(rotation);
    }
}

void GameController::ShowTargets(ChipController& chip) {
    const rules::LiftTargets targets = rules::liftTargets(match_, Record(chip));
    availableColums_ = targets.availableColums;
    MovesDetailed_ = targets.movesDetailed;
    match_.lesserDiceIndex = targets.lesserDiceIndex;
    const int32_t bearOff = currentBearOffColumn();
    const bool ready = rules::readyToOut(match_);
    for (int32_t j = 1; j <= rules::kPoints; ++j) {
        platform::SceneObject* marker = static_cast<std::size_t>(j) < columnSelectors_.size()
                                            ? columnSelectors_[static_cast<std::size_t>(j)]
                                            : nullptr;
        if (!targets.Contains(j)) {
            if (marker) marker->SetActive(false);
        } else if (ready && j == bearOff) {
            const std::size_t zone =
                match_.currentPlayer == 1 ? 1 : (match_.gameTypeID == 2 ? 2 : 3);
            if (HouseZones[zone]) HouseZones[zone]->SetActive(true);
            escapeAvailable_ = true;
        } else if (showHints_ && marker) {
            marker->SetActive(true);
        }
    }
}

void GameController::ChipSelector(ChipController* chipObject) {
    const ChipData* tapped = chipObject ? &Record(*chipObject) : nullptr;
    platform::log::Line("CHIP SELECTED:", tapped ? tapped->id : 0);
    const bool foundKicked = rules::hasKickedChip(match_);
    const bool wasLifted = chipObject && chipObject == selectedChip_;
    ChipController* toLift = nullptr;
    for (ChipController* chip : chips_) {
        if (chip == chipObject && chip != selectedChip_ &&
            (!foundKicked || rules::isBar(tapped->chipPosition))) {
            toLift = chip;
            continue;
        }
        if (chip == chipObject && chip == selectedChip_) selectedChip_ = nullptr;
        if (chip->isTaken) {
            hideSelectors();
            chip->PlayAnimation("ChipDown");
            chip->isTaken = false;
            chip->ShowLifted(false);
            PlaySound("boom");
        }
    }
    // Lifted after the others are put down, so putting one down does not hide its hints.
    if (toLift) {
        selectedChip_ = toLift;
        toLift->PlayAnimation("ChipUp");
        toLift->isTaken = true;
        CallAfter(Paced(pacing::kHold), [lifted = platform::ObjectRef<ChipController>(toLift)] {
            if (lifted && lifted->isTaken) lifted->PlayAnimation("ChipHold");
        });
        toLift->ShowLifted(true);
        ShowTargets(*toLift);
    }
    // Putting the lifted checker down again is no news; a lift, or a checker that may not be
    // lifted now, is.
    if (tapped && tapped->color == match_.currentPlayer && !wasLifted) {
        const int32_t targets = toLift ? static_cast<int32_t>(availableColums_.size()) : 0;
        checkerTapped.Raise(CheckerTapped{tapped->chipPosition, toLift != nullptr, targets});
    }
}

void GameController::kickChip(ChipController& chip, const glm::quat& rotation) {
    Vibrate();
    chip.PlayAnimation("ChipUp");
    chip.isTaken = true;
    CallAfter(Paced(pacing::kHold), [kicked = platform::ObjectRef<ChipController>(&chip)] {
        if (kicked && kicked->isTaken) kicked->PlayAnimation("ChipHold");
    });
    const ChipData& kicked = Record(chip);
    platform::log::Line("NEED TO KICK CHIP: ", kicked.id, " KICK TO ROW: ", kicked.chipPosition);
    Fly(chip, StackPlace(kicked.chipPosition, rules::stackSize(match_, kicked.chipPosition) - 1),
        rotation);
}

void GameController::PutDown(ChipController* chip) {
    if (!chip) return;
    if (chip->isTaken) {
        chip->PlayAnimation("ChipDown");
        chip->isTaken = false;
        PlaySound("boom");
    }
    chip->ShowLifted(false);
}

// The lock keeps an undo from starting while a move is still in flight, and the phase test limits
// it to the part of the human's turn where moves are made or confirmed.
bool GameController::canUndo() const {
    return !undo_.empty() && !boardLocked_ && !paused_ && match_.currentPlayer == 1 &&
           (phase_ == MatchPhase::PlayerMove || phase_ == MatchPhase::ConfirmTurn);
}

void GameController::UndoMove() {
    if (!canUndo()) return;
    const rules::Snapshot back = std::move(undo_.back());
    undo_.pop_back();
    // Whatever is lifted goes down first: the taken-back position has no lifted checker.
    hideSelectors();
    for (ChipController* chip : chips_) {
        if (!chip->isTaken) continue;
        chip->PlayAnimation("ChipDown");
        chip->isTaken = false;
        chip->ShowLifted(false);
    }
    selectedChip_ = nullptr;
    delayedChip_ = nullptr;
    rules::restore(match_, back);
    // Every checker flies to where the restored match holds it: the mover back, a hit checker
    // from the bar to its point, a borne-off one from the tray.
    for (int32_t p = 1; p < rules::kPositions; ++p) {
        rules::Stack& stack = match_.GameColumns[static_cast<std::size_t>(p)];
        for (std::size_t i = 0; i < stack.size(); ++i) {
            ChipController& chip = *CheckerOf(stack[i]);
            const glm::vec3 place = StackPlace(p, i);
            if (glm::distance(chip.object().Position(), place) > 1e-4f)
                Fly(chip, place, FlatRotation());
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (DiceController* die = Dice(i)) die->ResetLook();
    }
    DimSpentDice();
    takeAvailable_ = true;
    undone_ = true;
    // The turn's routine unlocks the board when the checkers are back.
    boardLocked_ = true;
    undoUnlockAt_ = MatchClock() + Paced(pacing::kUnlock);
    PlaySound("click");
    moveUndone.Raise();
}

void GameController::ConfirmTurnEnd() {
    // Sets a flag and nothing more; the turn does not pass here. Outside the confirming phase the
    // press is dropped, so it cannot end a later turn early.
    if (phase_ == MatchPhase::ConfirmTurn && !paused_) confirmed_ = true;
}

void GameController::FastForward() {
    if (match_.currentPlayer == 2 && !gameOverShowed_) fastForward_ = true;
}

double GameController::Paced(double seconds) const {
    // The floor of 1 keeps a zero or negative gameSpeed from dividing by zero or giving negative
    // delays. Speed 2 with fast-forward divides by 8, so a 0.5 s flight takes 0.0625 s.
    const double speed = std::max(1.0, static_cast<double>(gameSpeed)) * (fastForward_ ? 4.0 : 1.0);
    return seconds / speed;
}

// Finds null when an undo came in between, and then lifts nothing.
void GameController::delayedSelect() {
    if (delayedChip_) ChipSelector(delayedChip_);
    delayedChip_ = nullptr;
}

void GameController::hideSelectors() {
    platform::log::Line("hideSelectors");
    // Starts at 1 because element 0 repeats point 1; the bear-off zones below also begin at 1, as
    // entry 0 has no indicator.
    for (int32_t j = 1; j <= rules::kPoints; ++j) {
        if (static_cast<std::size_t>(j) < columnSelectors_.size() &&
            columnSelectors_[static_cast<std::size_t>(j)])
            columnSelectors_[static_cast<std::size_t>(j)]->SetActive(false);
    }
    for (std::size_t i = 1; i < HouseZones.size(); ++i) {
        if (HouseZones[i]) HouseZones[i]->SetActive(false);
    }
    // Goes off together with the indicators, so a tap on the bear-off area has no effect until
    // ShowTargets offers it again.
    escapeAvailable_ = false;
}

void GameController::Vibrate() const {
    // Where no device service is registered, a hit simply goes without vibration.
    if (auto* device = world().GetService<platform::device::Device>()) device->Vibrate();
}
