#pragma once

#include "platform/core/Event.h"
#include "ui/WindowUIE.h"

// What the two-button dialog asks about.
enum class DialogSubject {
    ExitGame = 0,
    ContinueGame = 1,
};

// The small dialog with a question ("Info") and two buttons ("LeftButton", "RightButton" with
// their labels "LeftButtonText", "RightButtonText"): leave or replay the running match, or
// continue or replay an unfinished one. A button raises dialogEvent with the subject and its
// tag, then the window closes.
//
// Continuing is the way on the player most often takes, so it is the main button
// ("MainButton", the one Enter presses): for an unfinished match it stands for the left
// button, which is then hidden; in the pause dialog it goes back to the match. Replay throws
// the match away, so it asks first in a "ConfirmWndUIE" and answers only on a yes.
class DialogGameWindowUIE : public WindowUIE {
public:
    enum class ButtonTag {
        Exit = 0,
        Replay = 1,
        Continue = 2,
    };

    platform::Event<DialogSubject, ButtonTag> dialogEvent;
    DialogSubject currentSubject = DialogSubject::ExitGame;
    ButtonTag leftButtonTag = ButtonTag::Exit;
    ButtonTag rightButtonTag = ButtonTag::Replay;
    ButtonTag mainButtonTag = ButtonTag::Continue;

    // Fills the question and the labels of `subject` in the interface language, then opens.
    void Open(DialogSubject subject);
    void OnLeftButtonPress() { Answer(leftButtonTag); }
    void OnRightButtonPress() { Answer(rightButtonTag); }
    void OnMainButtonPress() { Answer(mainButtonTag); }
    // The confirmation Replay waits for, or null.
    WindowUIE* confirmation() const { return confirmation_.Get(); }
    // Whether a button has answered; a window closed without one was dismissed.
    bool answered() const { return answered_; }

private:
    void Answer(ButtonTag tag);
    void Raise(ButtonTag tag);
    bool answered_ = false;
    platform::ObjectRef<WindowUIE> confirmation_;
};
