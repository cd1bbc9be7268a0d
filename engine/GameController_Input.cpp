// Taps on the board, lifting checkers, moves and hits with their flights, and the timed steps
// that end a flight.

#include <algorithm>
#include <cstdlib>

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "engine/Rules.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/UISystem.h"

namespace {

ChipController* AsController(ChipData* chip) {
    // Every checker in the controller's stacks is a scene checker.
    return static_cast<ChipController*>(chip);
}

bool InStack(const rules::MatchState& s, const ChipData* chip) {
    for (const auto& stack : s.GameColumns) {
        if (std::find(stack.begin(), stack.end(), chip) != stack.end()) return true;
    }
    return false;
}

}  // namespace

void GameController::OnUpdate() {
    gameTime += world().time().deltaTime;
    platform::Input& input = world().input();
    if (!input.PointerPressedThisFrame()) return;
    // Only the human plays by taps; during the computer's turn they would lift its checkers.
    if (currentPlayer != 1) return;
    // A tap on the interface (the roll control) is not a tap on the board beneath it.
    if (auto* ui = platform::ui::UISystem::Find(world());
        ui && ui->Raycast(input.PointerPosition()))
        return;
    Tap(input.PointerPosition());
}

int32_t GameController::TapPosition(int32_t columnNumber, float heightFraction) {
    if (columnNumber > 12) return heightFraction < 0.5f ? rules::kBarColor2 : rules::kBarColor1;
    if (heightFraction >= 0.5f) return 25 - columnNumber;
    return columnNumber;
}

void GameController::Tap(glm::vec2 pointer) {
    const platform::render::Camera* camera = platform::render::Camera::Main(world());
    if (!camera) return;
    const platform::render::Ray ray = camera->ScreenPointToRay(pointer);
    auto hit = platform::physics::PhysicsWorld::Of(world()).Raycast(
        ray, static_cast<platform::physics::LayerMask>(layerMaskColumns));
    if (!hit || !hit->object) return;
    const std::string name = hit->object->name();
    platform::log::Line("NAME: ", name);

    if (name.find("Column") != std::string::npos) {
        const int32_t column = name.size() > 6 ? std::atoi(name.c_str() + 6) : 0;
        if (column < 1 || column > 13) return;
        const float h = platform::render::PointerHeightFraction(pointer, world().screenHeight);
        const int32_t k = TapPosition(column, h);
        if (k == currentBearOffColumn() && selectedChip && escapeAvailable) {
            BearOffThrough(k);
        } else if (!boardLocked) {
            ColumnSelector(k);
        }
    }
    if (name == "side-glow" && selectedChip && escapeAvailable)
        BearOffThrough(currentBearOffColumn());
}

void GameController::BearOffThrough(int32_t columnId) {
    ChipController* chip = selectedChip;
    if (!chip) return;
    chip->in_game = false;
    if (!boardLocked) ColumnSelector(columnId);
    // A refused or ignored move leaves the checker where it stands, and so in the game.
    if (InStack(state(), chip)) chip->in_game = true;
}

void GameController::ColumnSelector(int32_t columnId) {
    if (columnId < 1 || columnId > 26) return;
    const bool busy = !checkAvailability(columnId, nullptr);
    const bool listed = std::find(availableColums.begin(), availableColums.end(), columnId) !=
                        availableColums.end();
    platform::log::Line("COLUMN SELECTED:", columnId, " busy: ", busy ? "true" : "false",
                        " available: ", listed ? "true" : "false");

    rules::Stack& target = GameColumns[static_cast<std::size_t>(columnId)];
    ChipController* top = target.empty() ? nullptr : AsController(target.back());
    const bool ownTop = top && top->color == currentPlayer && takeAvailable;
    if (top) {
        if (!selectedChip || selectedChip->chipPosition == columnId) {
            if (ownTop) ChipSelector(top);
            return;
        }
    }
    if (!selectedChip || !listed || busy) {
        if (ownTop) {
            platform::log::Line("TAKE ANOTHER");
            delayedChip = top;
            if (selectedChip) ChipSelector(selectedChip);
            CallAfter(0.2, [this] { delayedSelect(); });
        }
        return;
    }

    ChipController* chip = selectedChip;
    const int32_t pips = rules::movePips(state(), *chip, columnId);
    chip->mileage += pips;
    rules::useDice(state(), MovesDetailed, pips);
    boardLocked = true;

    if (top && chip->in_game && top->color == rules::opponentOf(currentPlayer)) kickChip(top);

    platform::SceneObject& o = chip->object();
    glm::vec3 destination = StackPlace(columnId, target.size());
    glm::quat rotation = o.Rotation();
    if (!chip->in_game) {
        // Borne off: into its colour's tray, next to those borne off before it.
        int32_t out = 0;
        for (const ChipController* c : chips_) {
            if (c->color == chip->color && !c->in_game) ++out;
        }
        destination = TrayPlace(chip->color == 1 ? 1 : 2, out - 1);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }

    rules::relocate(state(), *chip, columnId);
    if (auto* movement = o.GetComponent<ObjectsMovement>()) {
        movement->isLocal = false;
        const float distance = glm::length(destination - o.Position());
        movement->moveObject(destination, rotation, 0.5f, 2.0f * distance, 100.0f);
    } else {
        o.SetPosition(destination);
        o.SetRotation(rotation);
    }

    hideSelectors();
    CallAfter(0.5, [this] { PutDownChip(); });
    CallAfter(0.6, [this] { unlockBoard(); });
    CallAfter(0.8, [this] { checkGameOver(); });
    if (currentPlayer == 1) checkAvailableMoves();
}

void GameController::ShowTargets(ChipController& chip) {
    const rules::LiftTargets targets = rules::liftTargets(state(), chip);
    availableColums = targets.availableColums;
    MovesDetailed = targets.movesDetailed;
    lesserDiceIndex = targets.lesserDiceIndex;
    const int32_t bearOff = currentBearOffColumn();
    const bool ready = readyToOut();
    for (int32_t j = 1; j <= rules::kPoints; ++j) {
        platform::SceneObject* marker = static_cast<std::size_t>(j) < ColumnSelectors.size()
                                            ? ColumnSelectors[static_cast<std::size_t>(j)]
                                            : nullptr;
        if (!targets.Contains(j)) {
            if (marker) marker->SetActive(false);
        } else if (ready && j == bearOff) {
            const std::size_t zone = currentPlayer == 1 ? 1 : (gameTypeID == 2 ? 2 : 3);
            if (HouseZones[zone]) HouseZones[zone]->SetActive(true);
            escapeAvailable = true;
        } else if (showHints && marker) {
            marker->SetActive(true);
        }
    }
}

void GameController::ChipSelector(ChipController* chipObject) {
    platform::log::Line("CHIP SELECTED:", chipObject ? chipObject->id : 0);
    const bool foundKicked = rules::hasKickedChip(state());
    ChipController* toLift = nullptr;
    for (ChipController* chip : chips_) {
        if (chip == chipObject && chip != selectedChip &&
            (!foundKicked || chip->chipPosition > rules::kPoints)) {
            toLift = chip;
            continue;
        }
        if (chip == chipObject && chip == selectedChip) selectedChip = nullptr;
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
        selectedChip = toLift;
        toLift->PlayAnimation("ChipUp");
        toLift->isTaken = true;
        CallAfter(0.5, [this] { HoldChip(); });
        toLift->ShowLifted(true);
        ShowTargets(*toLift);
    }
}

void GameController::kickChip(ChipController* kickChip) {
    if (!kickChip) return;
    Vibrate();
    kickedChip = kickChip;
    kickChip->PlayAnimation("ChipUp");
    kickChip->isTaken = true;
    CallAfter(0.5, [this] { HoldChipKick(); });

    const int32_t bar = rules::barOf(kickChip->color);
    platform::log::Line("NEED TO KICK CHIP: ", kickChip->id, " KICK TO ROW: ", bar);
    auto& from = GameColumns[static_cast<std::size_t>(std::clamp(kickChip->chipPosition, 0, 26))];
    from.erase(std::remove(from.begin(), from.end(), kickChip), from.end());

    const glm::vec3 destination =
        StackPlace(bar, GameColumns[static_cast<std::size_t>(bar)].size());
    const glm::quat rotation =
        selectedChip ? selectedChip->object().Rotation() : kickChip->object().Rotation();
    platform::SceneObject& o = kickChip->object();
    if (auto* movement = o.GetComponent<ObjectsMovement>()) {
        movement->isLocal = false;
        const float distance = glm::length(destination - o.Position());
        movement->moveObject(destination, rotation, 0.5f, 2.0f * distance, 100.0f);
    }
    if (kickChip->in_game) {
        GameColumns[static_cast<std::size_t>(bar)].push_back(kickChip);
        kickChip->chipPosition = bar;
        kickChip->mileage = -1;
    }
    CallAfter(0.5, [this] { PutDownChipKick(); });
}

void GameController::HoldChip() {
    if (selectedChip) selectedChip->PlayAnimation("ChipHold");
}

void GameController::HoldChipKick() {
    if (kickedChip) kickedChip->PlayAnimation("ChipHold");
}

void GameController::PutDownChip() {
    platform::log::Line("PutDownChip ");
    PutDown(selectedChip);
}

void GameController::PutDownChipKick() {
    PutDown(kickedChip);
}

void GameController::PutDown(ChipController*& chip) {
    if (!chip) return;
    if (chip->isTaken) {
        chip->PlayAnimation("ChipDown");
        chip->isTaken = false;
        PlaySound("boom");
    }
    chip->ShowLifted(false);
    chip = nullptr;
}

void GameController::unlockBoard() {
    boardLocked = false;
}

void GameController::delayedSelect() {
    if (delayedChip) ChipSelector(delayedChip);
    delayedChip = nullptr;
}

void GameController::hideSelectors() {
    platform::log::Line("hideSelectors");
    for (int32_t j = 1; j <= rules::kPoints; ++j) {
        if (static_cast<std::size_t>(j) < ColumnSelectors.size() &&
            ColumnSelectors[static_cast<std::size_t>(j)])
            ColumnSelectors[static_cast<std::size_t>(j)]->SetActive(false);
    }
    for (std::size_t i = 1; i < HouseZones.size(); ++i) {
        if (HouseZones[i]) HouseZones[i]->SetActive(false);
    }
    escapeAvailable = false;
}

void GameController::Vibrate() const {
    if (auto* device = world().GetService<platform::device::Device>()) device->Vibrate();
}
