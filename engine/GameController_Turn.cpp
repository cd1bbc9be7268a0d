// The match as one routine: the opening roll, then turn after turn until a colour has borne off
// all its checkers. Every delay is a named constant of `pacing`; the turn passes in PassTurn
// alone.

#include "data/DataManager.h"
#include "engine/DiceController.h"
#include "engine/GameController.h"
#include "engine/rules/Rules.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

void GameController::SetPhase(MatchPhase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    if (!paused_) phaseChanged.Raise(phase);
}

double GameController::MatchClock() const {
    const double now = world().time().time;
    return now - pausedTotal_ - (paused_ ? now - pauseStart_ : 0.0);
}

platform::Routine GameController::ReadThrow() {
    thrown_ = false;
    SetPhase(MatchPhase::Reading);
    co_await WaitForClock(readAt_);
    readDices();
}

void GameController::Pause() {
    if (paused_ || gameOverShowed_) return;
    paused_ = true;
    pauseStart_ = world().time().time;
    PauseScheduled();
    phaseChanged.Raise(MatchPhase::Paused);
}

void GameController::Resume() {
    if (!paused_) return;
    paused_ = false;
    pausedTotal_ += world().time().time - pauseStart_;
    ResumeScheduled();
    phaseChanged.Raise(phase_);
}

platform::Routine GameController::PlayMatch(bool resumed) {
    // With automatic throwing the human's first throw comes a while after set-up (or the
    // opening); later ones come at once and count as the player's own throws.
    std::optional<double> firstThrow = Paced(pacing::kFirstThrow);
    if (!resumed) {
        co_await OpeningRoll();
        firstThrow = Paced(pacing::kFirstThrow - pacing::kOpeningShown);
    }
    while (true) {
        if (match_.currentPlayer == 1) {
            co_await HumanTurn(firstThrow);
        } else {
            co_await ComputerTurn();
        }
        firstThrow.reset();
        // The last move has ended the match: no pass, no save, no throw after it.
        if (gameOverShowed_) co_return;
        PassTurn(!turnPassSilent_);
    }
}

platform::Routine GameController::WaitForThrow(double seconds) {
    co_await platform::WaitAtMost(seconds, [this] { return thrown_; });
}

platform::Routine GameController::OpeningRoll() {
    SetPhase(MatchPhase::OpeningRoll);
    if (autoDropDice_) {
        co_await WaitForThrow(Paced(pacing::kFirstThrow));
        if (!thrown_) dropDices();
    } else {
        co_await platform::WaitUntil([this] { return thrown_; });
    }
    while (true) {
        co_await ReadThrow();
        if (rules::settleOpening(match_) != 0) break;
        platform::log::Line("DROP AGAIN");
        isForcedDrop_ = true;
        co_await platform::Wait(Paced(pacing::kOpeningAgain));
        dropDices();
    }
    // The opening's winner: die 2 stands for player 1, die 1 for player 2.
    const bool humanStarts = match_.currentPlayer == 1;
    if (DiceController* winner = Dice(humanStarts ? 1 : 0)) winner->GlowAsWinner();
    co_await platform::Wait(Paced(pacing::kOpeningShown));
    if (humanStarts) {
        DicesInit();
        // Only now: a throw before the dice are back in their display would be snapped back.
        isDropAvailable_ = true;
        isForcedDrop_ = true;
    }
}

platform::Routine GameController::HumanTurn(std::optional<double> autoThrowIn) {
    turnPassSilent_ = false;
    undo_.clear();
    dropsAtRoundStart_ = diceDrops_;
    if (resumeThrow_) {
        // The dice the round was interrupted in: quitting is no free second throw.
        if (DiceController* die = Dice(0)) die->loadedValue = (*resumeThrow_)[0];
        if (DiceController* die = Dice(1)) die->loadedValue = (*resumeThrow_)[1];
        resumeThrow_.reset();
        resumeThrowLoaded_ = true;
    }
    SetPhase(MatchPhase::Throwing);
    if (autoDropDice_ && !autoThrowIn) {
        dropDicesButton(true);
    } else if (autoDropDice_) {
        co_await WaitForThrow(*autoThrowIn);
        if (!thrown_) dropDices();
    }
    if (!thrown_) co_await platform::WaitUntil([this] { return thrown_; });
    co_await ReadThrow();
    if (resumeThrowLoaded_) {
        for (int i = 0; i < 2; ++i) {
            if (DiceController* die = Dice(i)) die->loadedValue.reset();
        }
        resumeThrowLoaded_ = false;
    }
    // The round's position with its throw: a restart from here plays these dice.
    roundThrow_ = std::array<int32_t, 2>{match_.diceValue1, match_.diceValue2};
    saveGameState();
    if (!rules::enterLesserMode(match_)) {
        // No move with this throw: the turn goes to the computer without a word.
        takeAvailable_ = false;
        turnPassSilent_ = true;
        co_return;
    }
    while (true) {
        SetPhase(MatchPhase::PlayerMove);
        co_await platform::WaitUntil([this] { return landing_.has_value() || undone_; });
        if (!landing_) {
            // A move taken back: its checkers fly back while the board stays locked.
            undone_ = false;
            co_await WaitForClock(undoUnlockAt_);
            boardLocked_ = false;
            continue;
        }
        const Landing move = *landing_;
        landing_.reset();
        if (move.winner != 0) {
            DimSpentDice();
            takeAvailable_ = false;
            SetPhase(MatchPhase::Flight);
            co_await Land(move);
            co_await EndMatch(move);
            co_return;
        }
        if (!checkAvailableMoves()) {
            if (!confirmTurnEnd) {
                // The turn passes while the last checker is still in the air; it lands on its
                // own, long before the computer's first lift.
                StartRoutine(Land(move));
                co_return;
            }
            // The turn waits for Done, so its last move can still be taken back.
            SetPhase(MatchPhase::Flight);
            co_await Land(move);
            takeAvailable_ = false;
            confirmed_ = false;
            undone_ = false;
            SetPhase(MatchPhase::ConfirmTurn);
            co_await platform::WaitUntil([this] { return confirmed_ || undone_; });
            if (confirmed_) co_return;
            continue;
        }
        SetPhase(MatchPhase::Flight);
        co_await Land(move);
    }
}

platform::Routine GameController::ComputerTurn() {
    turnPassSilent_ = false;
    SetPhase(MatchPhase::Throwing);
    co_await platform::Wait(Paced(pacing::kComputerThrow));
    dropDices();
    co_await ReadThrow();
    // The lesser rule may go on for the whole throw, and the computer's choices rely on that.
    rules::enterLesserMode(match_);
    SetPhase(MatchPhase::ComputerMove);
    co_await platform::Wait(Paced(pacing::kComputerThink));
    while (true) {
        const std::optional<MoveVariant> choice = checkAllMoves();
        if (!choice) {
            noMoreMoves();
            co_return;
        }
        co_await platform::Wait(Paced(pacing::kComputerLift));
        const double movedAt = MatchClock();
        const double checkAt = movedAt + Paced(pacing::kComputerAfterMove);
        ColumnSelector(choice->endPosition);
        currentAutoMove_.reset();
        if (landing_) {
            const Landing move = *landing_;
            landing_.reset();
            co_await Land(move);
            if (move.winner != 0) {
                co_await EndMatch(move);
                co_return;
            }
        }
        co_await WaitForClock(checkAt);
        if (!checkAvailableMoves()) co_return;
        co_await platform::Wait(Paced(pacing::kComputerThink));
    }
}

void GameController::PassTurn(bool announce) {
    takeAvailable_ = false;
    undo_.clear();
    fastForward_ = false;
    // The end of a round writes the saved game, the match's record and the dice tally: one
    // commit for all of them.
    DataManager::Gathering together(Metrics());
    if (rules::passTurn(match_)) {
        isDropAvailable_ = true;
        roundThrow_.reset();
        saveGameState();
    }
    if (announce) platform::log::Line("NEXT PLAYER MOVE: ", match_.currentPlayer);
    turnPassed.Raise(match_.currentPlayer);
}
