#pragma once

#include <string>

#include "platform/core/Event.h"
#include "ui/WindowUIE.h"

// A question asked before something is lost or ended: "Question" over the two buttons
// "ConfirmButton" and "CancelButton" (labels "ConfirmButtonText" and "CancelButtonText").
// Enter, Esc and the close button all mean no, so only a deliberate press of the confirming
// button says yes. answerEvent is raised once, with true for yes; a window closed without an
// answer raises it with false as it closes.
class ConfirmWndUIE : public WindowUIE {
public:
    platform::Event<bool> answerEvent;

    // Shows `question`, the confirming button labelled `confirmLabel` and the other `cancelLabel`
    // (the template's texts stay where a label is empty), then opens.
    void Open(const std::string& question, const std::string& confirmLabel,
              const std::string& cancelLabel);
    void OnConfirmPress() { Answer(true); }
    void OnCancelPress() { Answer(false); }
    bool answered() const { return answered_; }

protected:
    void OnStart() override;

private:
    void Answer(bool yes);
    bool answered_ = false;
};
