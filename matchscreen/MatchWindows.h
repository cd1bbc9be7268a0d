#pragma once

#include <string>

#include "matchscreen/DialogGameWindowUIE.h"
#include "matchscreen/GameOverWndUIE.h"
#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class GameController;
class MatchResults;
struct MatchOutcome;

// The match screen's two windows: the exit dialog behind the menu control, which holds the match
// while it is up, and the result window the end of the match opens, with the scene changes they
// lead to.
class MatchWindows : public KorviBehavior {
public:
    platform::ObjectRef<GameController> gameController;
    // The profile's results of the match: a win on its way to the server holds the result
    // window's best results until the answer.
    platform::ObjectRef<MatchResults> results;

    // The menu control: holds the match and opens the exit dialog. Ignored once the match is
    // over or while the dialog is up.
    void showMenu();
    // The Esc key: the dialog when none is up, else its dismissal.
    void ToggleMenu();
    // The exit dialog's answer: leave (the saved round stays) or replay (a fresh match).
    void listnerContinue(DialogSubject subject, DialogGameWindowUIE::ButtonTag buttonTag);
    // The result window's answer: leave, or a new match.
    void listnerGameOver(GameOverWndUIE::ButtonTag buttonTag);
    // Opens the result window for the outcome.
    void OpenResultWindow(const MatchOutcome& outcome);

    // The windows of the match `gc` plays, or null.
    static MatchWindows* Of(const GameController* gc);

    // The open exit dialog / result window, or null.
    DialogGameWindowUIE* exitDialog() const { return exitDialog_.Get(); }
    GameOverWndUIE* resultWindow() const { return resultWindow_.Get(); }

private:
    // A fresh match of the same type: its saved game goes first.
    void Replay();

    platform::ObjectRef<DialogGameWindowUIE> exitDialog_;
    platform::ObjectRef<GameOverWndUIE> resultWindow_;
};
