// Throwing and reading the dice, the opening roll, and passing turns.

#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/GameHUD.h"
#include "engine/ObjectsMovement.h"
#include "engine/Rules.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Dice.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Highlight.h"
#include "platform/render/MeshRenderer.h"

void GameController::dropDicesButton(bool isForced) {
    if (!isDropAvailable || gameOverShowed || gamePaused) return;
    if (currentPlayer > 0) diceDrops += 1;
    isForcedDrop = isForced;
    dropDices();
}

void GameController::dropDices() {
    PlaySound("dice");
    for (int i = 0; i < 2; ++i) {
        if (DiceController* dice = Dice(i)) dice->ResetLook();
    }
    if (gameOverShowed) return;
    selectedChip = nullptr;
    if (currentPlayer == 2 || isForcedDrop) {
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
                dice->SetSimulated(true);
            }
            if (auto* movement = die->GetComponent<ObjectsMovement>()) movement->isMoving = false;
        }
        if (Dices[0]) Dices[0]->transform.localPosition = dicePosition1;
        if (Dices[1])
            Dices[1]->transform.localPosition = currentPlayer == 0 ? dicePosition3 : dicePosition2;
        CallAfter(1.0, [this] { readDices(); });
        platform::Random& rng = Rng();
        // Every orientation equally likely: four quaternion components each drawn from 0..1
        // would start face 2 on top most of the time and face 5 never, and the bounce does not
        // even that out.
        for (platform::SceneObject* die : Dices) {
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
    isForcedDrop = false;
    isDropAvailable = false;
}

void GameController::readDices() {
    lesserMode = false;
    DiceController* die1 = Dice(0);
    DiceController* die2 = Dice(1);
    diceValue1 = die1 ? die1->getValue() : 0;
    diceValue2 = die2 ? die2->getValue() : 0;
    if (gameHUD) gameHUD->showDiceValues();
    availableMoves = {diceValue1, diceValue2};
    if (diceValue1 == diceValue2) availableMoves = {diceValue1, diceValue2, diceValue1, diceValue2};

    if (currentPlayer == 0) {
        takeAvailable = true;
    } else {
        const glm::vec3 places[2] = {diceShowPosition1, diceShowPosition2};
        const int32_t values[2] = {diceValue1, diceValue2};
        const float turns[2] = {200.0f, 300.0f};
        for (int i = 0; i < 2; ++i) {
            DiceController* dice = Dice(i);
            if (!dice) continue;
            dice->SetSimulated(false);
            if (auto* movement = dice->object().GetComponent<ObjectsMovement>()) {
                const int32_t v = values[i] >= 0 && values[i] <= 6 ? values[i] : 0;
                movement->moveObject(places[i], diceRotations[static_cast<std::size_t>(v)], 0.7f,
                                     0.7f, turns[i]);
            }
        }
        takeAvailable = true;
        if (currentPlayer == 2) CallAfter(1.0, [this] { checkAllMoves(); });
    }

    headMoves = 0;

    if (!isMovesExists() && currentPlayer == 1) {
        takeAvailable = false;
        currentPlayer = 2;
        if (!gameOverShowed) CallAfter(1.0, [this] { dropDices(); });
    }

    if (currentPlayer != 0) return;

    // The opening roll: die 2 stands for player 1, die 1 for player 2. Its values are not
    // played, so nothing may be lifted until the starter has thrown again.
    takeAvailable = false;
    availableMoves.clear();
    if (diceValue1 == diceValue2) {
        platform::log::Line("DROP AGAIN");
        isForcedDrop = true;
        CallAfter(1.0, [this] { dropDices(); });
        return;
    }
    DiceController* winner = nullptr;
    if (diceValue1 < diceValue2) {
        diceValue1 = 0;
        diceValue2 = 0;
        currentPlayer = 1;
        isDropAvailable = true;
        CallAfter(1.0, [this] { DicesInit(); });
        isForcedDrop = true;
        if (autoDropDice) CallAfter(2.0, [this] { dropDices(); });
        winner = die2;
    } else {
        diceValue1 = 0;
        diceValue2 = 0;
        currentPlayer = 2;
        CallAfter(2.0, [this] { dropDices(); });
        winner = die1;
    }
    if (winner) winner->GlowAsWinner();
}

void GameController::DimSpentDice() {
    DiceController* die1 = Dice(0);
    DiceController* die2 = Dice(1);
    auto spent = [&](std::size_t i) { return i < availableMoves.size() && availableMoves[i] == 0; };
    bool dim1;
    bool dim2;
    if (rules::isDouble(state())) {
        dim1 = spent(0) && spent(1);
        dim2 = spent(2) && spent(3);
    } else {
        dim1 = spent(0);
        dim2 = spent(1);
    }
    if (dim1 && die1) die1->Dim();
    if (dim2 && die2) die2->Dim();
}

void GameController::checkAvailableMoves() {
    int32_t k = 0;
    for (int32_t v : availableMoves) {
        if (v > 0) ++k;
    }
    DimSpentDice();
    if (k > 0) {
        if (currentPlayer == 2) {
            CallAfter(1.0, [this] { checkAllMoves(); });
            return;
        }
        takeAvailable = true;
        if (isMovesExists()) return;
    }
    PassTurn();
}

void GameController::noMoreMoves() {
    platform::log::Line("noMoreMoves");
    for (int i = 0; i < 2; ++i) {
        if (DiceController* dice = Dice(i)) dice->Dim();
    }
    PassTurn();
}

void GameController::PassTurn() {
    takeAvailable = false;
    currentPlayer += 1;
    if (currentPlayer > 2) {
        currentPlayer = 1;
        roundNumber += 1;
        isDropAvailable = true;
        saveGameState();
    }
    platform::log::Line("NEXT PLAYER MOVE: ", currentPlayer);
    if (currentPlayer == 2) {
        if (!gameOverShowed) CallAfter(1.0, [this] { dropDices(); });
    } else if (!gameOverShowed && autoDropDice) {
        dropDicesButton(true);
    }
}
