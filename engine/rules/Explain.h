#pragma once

#include "engine/rules/Board.h"

// Why a checker the player lifted has nowhere to go, in words a player knows from the rules.
namespace rules {

enum class NoTargetReason {
    // It has a target.
    None,
    // A checker of the player waits on the bar and must enter first.
    EnterFromBar,
    // The long game lets one checker leave the head per turn (two on some first throws).
    OneFromHead,
    // Its only free points would close a run of six the opponent could not pass.
    BlockOfSix,
    // A die would carry it off the board, and not every checker is home yet.
    NotAllHome,
    // Every point its dice reach is taken by the opponent (or the dice are spent).
    NoDieFits,
};

// The reason for the current player's checker `lifted` under the current throw.
NoTargetReason noTargetReason(const MatchState& s, const ChipData& lifted);

}  // namespace rules
