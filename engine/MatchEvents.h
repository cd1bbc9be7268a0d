#pragma once

#include <cstdint>

#include "profile/MatchOutcome.h"

// What a match tells those who watch it: the head-up display, the records, scripted play and
// tests. Raised by the game controller, on the frame thread, after the change they describe.

// What the match waits for.
enum class MatchPhase {
    // The opening roll decides who starts.
    OpeningRoll,
    // A throw is due: the human's roll control, or the pause before an automatic throw or the
    // computer's.
    Throwing,
    // The dice are in the air; they are read a second after the throw.
    Reading,
    // The human lifts and moves checkers.
    PlayerMove,
    // The human's checker flies and the board is locked; the human moves again after it lands.
    Flight,
    // The computer chooses and makes its moves.
    ComputerMove,
    // The human has played its dice and ends the turn with Done, or takes a move back (only
    // with the setting that asks for the confirmation).
    ConfirmTurn,
    GameOver,
    // Held by the exit dialog; everything resumes where it stood.
    Paused,
};

struct MatchStarted {
    int32_t gameType = 1;
    rules::OpponentKind opponent = rules::OpponentKind::Standard;
    // Not from the start position: back from the saved game, or from a position the run was
    // given (which also counts in no record of the player's).
    bool resumed = false;
    bool fromPosition = false;
};

struct DiceRead {
    // 0 for the opening roll, else the player who threw.
    int32_t player = 0;
    int32_t die1 = 0;
    int32_t die2 = 0;
    // The throw a resumed match played again, as it was thrown before the interruption.
    bool replayed = false;
};

struct MoveMade {
    int32_t player = 0;
    int32_t from = 0;
    int32_t to = 0;
    // The pips of the move: one die, or the sum of the dice it used.
    int32_t pips = 0;
    bool hit = false;
    bool borneOff = false;
};

// The human tapped one of its own checkers: whether it was lifted, and how many places it may
// go (0 for a checker that may not move now).
struct CheckerTapped {
    int32_t position = 0;
    bool lifted = false;
    int32_t targets = 0;
};

// A tap of the human's on the board that did nothing, and why, so the player is told.
enum class TapRefusal {
    // A checker is lifted and the tapped point is none of its targets.
    NotATarget,
    // Nothing is lifted and the point holds the computer's checkers.
    ComputerCheckers,
    // Nothing is lifted and the point is empty.
    NoChecker,
};
