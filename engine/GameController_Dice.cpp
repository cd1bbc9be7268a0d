// Throwing and reading the dice, and what is left of a throw after a move.

#include <limits>

#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/ObjectsMovement.h"
#include "engine/rules/Rules.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Dice.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Highlight.h"
#include "platform/render/MeshRenderer.h"

// Throws the two dice, turns the result into the match's dice values, and darkens dice as their
// moves are used up. A button request passes the guards here before dropDices sets the dice in
// motion and stores in readAt_ the clock time for reading them. readDices then hands the faces to
// the rules, raises diceRead and sets whether checkers may be taken. After that,
// match_.availableMoves decides which dice look spent and whether the turn goes on.
void GameController::dropDicesButton(bool isForced) {
    if (!isDropAvailable_ || gameOverShowed_ || paused_) return;
    if (match_.currentPlayer > 0 && diceDrops_ < std::numeric_limits<int32_t>::max())
        diceDrops_ += 1;
    isForcedDrop_ = isForced;
    dropDices();
}

void GameController::dropDices() {
    // A match that has ended throws nothing more, not even the sound of it.
    if (gameOverShowed_) return;
    PlaySound("dice");
    for (int i = 0; i < 2; ++i) {
        if (DiceController* dice = Dice(i)) dice->ResetLook();
    }
    selectedChip_ = nullptr;
    // An unforced throw for player 0 or 1 skips this block, so thrown_ and readAt_ keep their
    // values.
    if (match_.currentPlayer == 2 || isForcedDrop_) {
        for (int i = 0; i < 2; ++i) {
            platform::SceneObject* die = Dices[static_cast<std::size_t>(i)];
            if (!die) continue;
            die->SetActive(true);
            if (DiceController* dice = Dice(i)) {
                if (auto* glow = dice->highlight()) {
                    glow->SetShowWhenHidden(false);
                    glow->SetHighlighted(false);
                }
                if (dice->MeshObject) {
                    if (auto* r = dice->MeshObject->GetComponent<platform::render::MeshRenderer>())
                        r->SetEnabled(true);
                }
                // Undoes the SetSimulated(false) of readDices, and has to come before the push
                // further down.
                dice->SetSimulated(true);
            }
            if (auto* movement = die->GetComponent<ObjectsMovement>()) movement->isMoving = false;
        }
        if (Dices[0]) Dices[0]->transform.localPosition = dicePosition1;
        if (Dices[1])
            Dices[1]->transform.localPosition =
                match_.currentPlayer == 0 ? dicePosition3 : dicePosition2;
        thrown_ = true;
        readAt_ = MatchClock() + Paced(pacing::kDiceRead);
        platform::Random& rng = Rng();
        // Every orientation equally likely: four quaternion components each drawn from 0..1
        // would start face 2 on top most of the time and face 5 never, and the bounce does not
        // even that out.
        for (platform::SceneObject* die : Dices) {
            // Drawn even for a missing die, so the generator advances equally either way.
            const glm::quat rotation = platform::physics::UniformRotation(rng);
            if (die) die->transform.localRotation = rotation;
        }
        const float limits[2] = {5.0f, 7.0f};
        for (int i = 0; i < 2; ++i) {
            const float r = rng.Range(-limits[i], limits[i]);
            const float q = rng.Range(-1.0f, 1.0f);
            DiceController* dice = Dice(i);
            if (auto* body = dice ? dice->rigidBody() : nullptr) body->AddForce({0.0f, r, q});
        }
    }
    // The force applies to one throw; a later direct call to dropDices starts unforced.
    isForcedDrop_ = false;
    isDropAvailable_ = false;
}

void GameController::readDices() {
    DiceController* die1 = Dice(0);
    DiceController* die2 = Dice(1);
    // A missing die is passed on as 0. The event below takes its values from match_, so this call
    // must come first.
    rules::readThrow(match_, die1 ? die1->getValue() : 0, die2 ? die2->getValue() : 0);
    diceRead.Raise(
        DiceRead{match_.currentPlayer, match_.diceValue1, match_.diceValue2, resumeThrowLoaded_});

    if (match_.currentPlayer != 0) {
        const glm::vec3 places[2] = {diceShowPosition1, diceShowPosition2};
        const int32_t values[2] = {match_.diceValue1, match_.diceValue2};
        const float turns[2] = {200.0f, 300.0f};
        for (int i = 0; i < 2; ++i) {
            DiceController* dice = Dice(i);
            if (!dice) continue;
            dice->SetSimulated(false);
            if (auto* movement = dice->object().GetComponent<ObjectsMovement>()) {
                // Keeps the index within entries 0 to 6: a value of 7 or -1 uses entry 0.
                const int32_t v = values[i] >= 0 && values[i] <= 6 ? values[i] : 0;
                movement->moveObject(places[i], diceRotations_[static_cast<std::size_t>(v)],
                                     static_cast<float>(Paced(pacing::kDiceShowTime)), 0.7f,
                                     turns[i]);
            }
        }
    }
    takeAvailable_ = match_.currentPlayer != 0;
}

// A zero in availableMoves marks a used move, and an entry beyond the list's end counts as
// unspent. On a double each die stands for two entries: {0, 0, 3, 3} dims the first die only, {0,
// 3, 3, 3} neither. Otherwise {0, 5} dims the first.
void GameController::DimSpentDice() {
    DiceController* die1 = Dice(0);
    DiceController* die2 = Dice(1);
    const std::vector<int32_t>& dice = match_.availableMoves;
    auto spent = [&](std::size_t i) { return i < dice.size() && dice[i] == 0; };
    bool dim1;
    bool dim2;
    if (rules::isDouble(match_)) {
        dim1 = spent(0) && spent(1);
        dim2 = spent(2) && spent(3);
    } else {
        dim1 = spent(0);
        dim2 = spent(1);
    }
    // Nothing here brightens a die again, which is why UndoMove calls ResetLook on both before
    // coming here.
    if (dim1 && die1) die1->Dim();
    if (dim2 && die2) die2->Dim();
}

bool GameController::checkAvailableMoves() {
    DimSpentDice();
    if (rules::diceLeft(match_) == 0) return false;
    // The computer chooses again; the human moves again only while some move exists.
    if (match_.currentPlayer == 2) return true;
    takeAvailable_ = true;
    // Called for its effect on the match as well as its answer; TrainedChoice ignores the result.
    return rules::enterLesserMode(match_);
}

void GameController::noMoreMoves() {
    platform::log::Line("noMoreMoves");
    for (int i = 0; i < 2; ++i) {
        if (DiceController* dice = Dice(i)) dice->Dim();
    }
}
