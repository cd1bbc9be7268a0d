/*
 * Turns the match's events into the status line, the dice line and both pip counts. OnStart
 * subscribes to the controller; each handler updates a few remembered facts, such as the phase and
 * whose throw was read, and then redraws the labels concerned. Dice and pips are read afresh from
 * the controller's match state at each redraw, so no copy of them can go stale. The status line
 * has two layers: a note covers the phase's own line until its time runs out, and OnUpdate then
 * uncovers it.
 */
#include "matchscreen/MatchStatus.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/LocalizationManager.h"
#include "engine/GameController.h"
#include "engine/rules/Explain.h"
#include "engine/rules/Rules.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace {

// Replaces the first occurrence of the slot only: "You: {pips}" with 120 becomes "You: 120". A
// text without the slot is returned unchanged, so a translation may leave it out.
std::string Fill(std::string text, const char* slot, int32_t value) {
    const std::string mark = std::string("{") + slot + "}";
    if (auto at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), std::to_string(value));
    return text;
}

std::string ReasonText(rules::NoTargetReason reason) {
    using R = rules::NoTargetReason;
    // There is no default case, which lets the compiler warn when a new reason is added without a
    // text. None falls through to the empty string, which OnTapped takes as nothing to say.
    switch (reason) {
        case R::EnterFromBar:
            return Localized("reason_bar", "Enter your checker from the bar first");
        case R::OneFromHead:
            return Localized("reason_head", "Only one checker may leave the head each turn");
        case R::BlockOfSix:
            return Localized("reason_block", "A run of six points may not shut the opponent in");
        case R::NotAllHome:
            return Localized("reason_not_home", "Bear off only when all your checkers are home");
        case R::NoDieFits:
            return Localized("reason_no_die", "This checker cannot move with these dice");
        case R::None:
            break;
    }
    return {};
}

std::string RefusalText(TapRefusal why) {
    switch (why) {
        case TapRefusal::NotATarget:
            return Localized("reason_not_target", "That point is not a move of this checker");
        case TapRefusal::ComputerCheckers:
            return Localized("reason_computer_checkers", "Those are the computer's checkers");
        case TapRefusal::NoChecker:
            return Localized("reason_no_checker", "There is no checker of yours on that point");
    }
    return {};
}

}  // namespace

void MatchStatus::OnStart() {
    GameController* gc = gameController.Get();
    // Without a controller nothing is subscribed and the labels keep the text they had.
    if (!gc) return;
    // The callbacks capture this, so the subscriptions are kept in the member vector and dropped
    // together in OnDestroy.
    subscriptions_.push_back(gc->phaseChanged.Subscribe([this](MatchPhase p) { OnPhase(p); }));
    subscriptions_.push_back(gc->diceRead.Subscribe([this](const DiceRead& d) { OnDice(d); }));
    subscriptions_.push_back(gc->moveMade.Subscribe([this](const MoveMade& m) { OnMove(m); }));
    subscriptions_.push_back(gc->turnPassed.Subscribe([this](int32_t p) { OnTurnPassed(p); }));
    subscriptions_.push_back(
        gc->checkerTapped.Subscribe([this](const CheckerTapped& t) { OnTapped(t); }));
    subscriptions_.push_back(
        gc->tapRefused.Subscribe([this](TapRefusal why) { Note(RefusalText(why)); }));
    // movedSinceRead_ stays true after an undo: a move was possible with this throw, so
    // OnTurnPassed must not claim otherwise.
    subscriptions_.push_back(gc->moveUndone.Subscribe([this] {
        ShowDice();
        ShowPips();
        Note(Localized("status_undone", "Move taken back"));
    }));
    // Any running note is cleared so that the result shows at once. From here on PhaseLine answers
    // with the result whatever the phase.
    subscriptions_.push_back(gc->matchEnded.Subscribe([this](const MatchOutcome& o) {
        ended_ = true;
        winner_ = o.winner;
        note_.clear();
        ShowLine();
    }));
    // Catches up with phase changes raised before the subscription above existed.
    phase_ = gc->phase();
    // The controller may have set the match up before this frame, or does it on this one.
    if (gc->resumedMatch()) {
        // OnPhase makes the same check; the flag lets whichever sees the resumed match first
        // announce it, once.
        resumeTold_ = true;
        Note(Localized("status_resumed", "Match resumed"));
    }
    ShowLine();
    ShowDice();
    ShowPips();
}

void MatchStatus::OnDestroy() {
    subscriptions_.clear();
}

void MatchStatus::OnUpdate() {
    // Testing for an empty note first limits the redraw to the one frame on which a note expires.
    // A note set at 10.0 for 3 seconds goes on the first frame at or after 13.0.
    if (!note_.empty() && world().time().time >= noteUntil_) {
        note_.clear();
        ShowLine();
    }
}

void MatchStatus::OnPhase(MatchPhase phase) {
    // Stored before the redraws below, since ShowLine and ShowDice both read it. A running note is
    // not cut short by the change of phase.
    phase_ = phase;
    if (!resumeTold_ && gameController && gameController->resumedMatch()) {
        resumeTold_ = true;
        Note(Localized("status_resumed", "Match resumed"));
    }
    ShowLine();
    ShowDice();
    // The first phases come while the checkers are set up or restored.
    ShowPips();
}

void MatchStatus::OnDice(const DiceRead& read) {
    if (read.player == 0) {
        // The opening: die 1 stands for the computer, die 2 for the player.
        const int32_t computer = read.die1, you = read.die2;
        if (computer == you) {
            Note(Localized("status_opening_again", "Equal dice: the opening roll is thrown again"));
        } else {
            // Key and English text hang on the same comparison. The numbers go in by slot name, so
            // a translation may order them freely: die1 = 3 and die2 = 5 read "You start: 5
            // against 3".
            const char* key = you > computer ? "status_you_start" : "status_computer_starts";
            const char* english = you > computer ? "You start: {you} against {computer}"
                                                 : "The computer starts: {computer} against {you}";
            Note(Fill(Fill(Localized(key, english), "you", you), "computer", computer));
        }
        // The opening throw leaves readPlayer_ alone, so its dice never reach the dice line and
        // cannot count as a turn without a move.
        return;
    }
    // Both fields start a new throw and must be set before ShowDice, which hides the dice while
    // readPlayer_ is 0.
    readPlayer_ = read.player;
    movedSinceRead_ = false;
    ShowDice();
}

void MatchStatus::OnMove(const MoveMade&) {
    movedSinceRead_ = true;
    ShowDice();
    ShowPips();
}

// The argument is the side that receives the turn, so the throw just finished belongs to its
// opponent. With readPlayer_ 1, a pass to player 2 and no move since the read, the player is told
// that no move was possible.
void MatchStatus::OnTurnPassed(int32_t player) {
    // A throw without a single move: the turn went on because none was possible.
    if (readPlayer_ == rules::opponentOf(player) && !movedSinceRead_) {
        Note(readPlayer_ == 1
                 ? Localized("status_no_move", "No move possible, the turn passes")
                 : Localized("status_computer_no_move", "The computer cannot move: your turn"));
    }
    // Reset only after the test above has used it; until the next throw is read, ShowDice shows no
    // values.
    readPlayer_ = 0;
    ShowDice();
    ShowPips();
}

void MatchStatus::OnTapped(const CheckerTapped& tap) {
    // A checker that was lifted and has somewhere to go needs no explanation. A tap that lifted
    // nothing, or found no target, goes on to the rules for a reason.
    if (!gameController || (tap.lifted && tap.targets > 0)) return;
    const rules::MatchState& m = gameController->match();
    const ChipData* chip = rules::topChip(m, tap.position);
    if (!chip) return;
    const std::string why = ReasonText(rules::noTargetReason(m, *chip));
    if (!why.empty()) Note(why);
}

// Works like Note but with a duration of its own. Notes do not queue: a new one replaces the
// current text and restarts the time.
void MatchStatus::ShowNote(const std::string& text, double seconds) {
    note_ = text;
    noteUntil_ = world().time().time + seconds;
    ShowLine();
}

void MatchStatus::Note(const std::string& text) {
    note_ = text;
    noteUntil_ = world().time().time + noteSeconds;
    ShowLine();
}

std::string MatchStatus::PhaseLine() const {
    // Tested before the phase, so the result holds even if the phase has not reached GameOver or
    // changes later.
    if (ended_) {
        return winner_ == 1 ? Localized("status_you_won", "You won the match!")
                            : Localized("status_computer_won", "The computer won the match");
    }
    // Without a controller the player is 0, which counts as neither side.
    const int32_t player = gameController ? gameController->match().currentPlayer : 0;
    // Until the opening is settled neither side has the turn, also while its dice roll.
    const bool opening = phase_ == MatchPhase::OpeningRoll ||
                         (phase_ == MatchPhase::Reading && player != 1 && player != 2);
    if (opening) {
        return Localized("status_opening",
                         "Opening roll, you throw for both: the higher die starts");
    }
    switch (phase_) {
        // Already answered by the opening test above; the case is there to keep the switch
        // complete.
        case MatchPhase::OpeningRoll:
            return {};
        case MatchPhase::Throwing:
        case MatchPhase::Reading:
            return player == 1 ? Localized("status_your_throw", "Your turn: throw the dice")
                               : Localized("status_computer_turn", "The computer's turn");
        // Both phases share one line, so it does not flicker as the match passes between them.
        case MatchPhase::PlayerMove:
        case MatchPhase::Flight:
            return Localized("status_your_move", "Your move");
        case MatchPhase::ComputerMove:
            return Localized("status_computer_moving", "The computer is moving");
        case MatchPhase::ConfirmTurn:
            return Localized("status_confirm", "Done? Or take a move back with Ctrl+Z");
        case MatchPhase::GameOver:
            return {};
        case MatchPhase::Paused:
            return Localized("status_paused", "Paused");
    }
    return {};
}

void MatchStatus::ShowLine() {
    // status_ is kept even when no label is attached, so statusText() still reports the current
    // line.
    status_ = note_.empty() ? PhaseLine() : note_;
    if (statusLabel) statusLabel->text = status_;
}

void MatchStatus::ShowDice() {
    if (!gameController) return;
    const rules::MatchState& m = gameController->match();
    // In either phase the dice of the previous throw are out of date, even if the match state
    // still holds them.
    const bool throwDue = phase_ == MatchPhase::Throwing || phase_ == MatchPhase::OpeningRoll;
    if (readPlayer_ == 0 || m.availableMoves.empty() || throwDue) {
        // Nothing of an earlier throw stays up: the next one is due.
        dice_ = throwDue && m.currentPlayer != 2 ? Localized("dice_throw", "Throw") : "–";
    } else {
        dice_.clear();
        const bool twin = rules::isDouble(m);
        for (std::size_t i = 0; i < m.availableMoves.size(); ++i) {
            // An entry of 0 marks a used die and no longer tells its value, so the number comes
            // from the dice themselves. With dice 5 and 3 and only the first entry 0, the line
            // shows a dimmed 5 and a plain 3; in a double each entry shows diceValue1.
            const int32_t value = twin || i == 0 ? m.diceValue1 : m.diceValue2;
            if (!dice_.empty()) dice_ += "  ";
            if (m.availableMoves[i] == 0) {
                dice_ += "<color=#6F685B>" + std::to_string(value) + "</color>";
            } else {
                dice_ += std::to_string(value);
            }
        }
    }
    if (diceLabel) diceLabel->text = dice_;
}

void MatchStatus::ShowPips() {
    if (!gameController) return;
    const rules::MatchState& m = gameController->match();
    // Each label is optional by itself, so a screen may show the count of one side only.
    if (playerPips) {
        playerPips->text =
            Fill(Localized("pips_you", "You: {pips}"), "pips", rules::pipCount(m, 1));
    }
    if (computerPips) {
        computerPips->text =
            Fill(Localized("pips_computer", "Computer: {pips}"), "pips", rules::pipCount(m, 2));
    }
}
