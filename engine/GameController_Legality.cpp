// The legality operations of the controller: the rules of engine/Rules.h on the current state.

#include "engine/ChipController.h"
#include "engine/GameController.h"
#include "engine/Rules.h"

bool GameController::readyToOut() const {
    return rules::readyToOut(state());
}

bool GameController::checkAvailability(int32_t columnId, ChipController* selectedForce) {
    // A checker passed in replaces the selection and stays selected after the call, whatever the
    // answer; null asks about the checker already selected.
    if (selectedForce) selectedChip = selectedForce;
    return rules::checkAvailability(state(), selectedChip, columnId);
}

// Not const, unlike the plain queries around it: the test may switch the lesser bear-off on for
// the current throw, so asking it can change what later checks allow.
bool GameController::isMovesExists() {
    return rules::isMovesExists(state());
}

// Depends on the position alone, so it needs no match state.
int32_t GameController::detectQuart(int32_t position) const {
    return rules::detectQuart(position);
}

bool GameController::checkQuart(int32_t quartNumber) const {
    return rules::checkQuart(state(), quartNumber);
}

int32_t GameController::countQuart(int32_t quartNumber) const {
    return rules::countQuart(state(), quartNumber);
}

int32_t GameController::getWorstMileage(bool isCol, bool ignore4) const {
    return rules::getWorstMileage(state(), isCol, ignore4);
}

int32_t GameController::getBestMileage(bool isCol, bool ignore4) const {
    return rules::getBestMileage(state(), isCol, ignore4);
}

int32_t GameController::getBestMileageInQuart(int32_t quartNum) const {
    return rules::getBestMileageInQuart(state(), quartNum);
}

int32_t GameController::biggestColumn() const {
    return rules::biggestColumn(state());
}

bool GameController::isDominating(int32_t quart) const {
    return rules::isDominating(state(), quart);
}

int32_t GameController::currentBearOffColumn() const {
    // Everything but player 2 reads as player 1, so a currentPlayer of 0, before the opening roll
    // is settled, still gives a column.
    return rules::bearOffColumn(gameTypeID, currentPlayer == 2 ? 2 : 1);
}
