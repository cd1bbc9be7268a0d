#include "ui/ConfirmWndUIE.h"

#include "platform/ui/Text.h"

namespace {

void SetText(KorviObject* label, const std::string& text) {
    if (label && label->textMesh() && !text.empty()) label->textMesh()->text = text;
}

}  // namespace

void ConfirmWndUIE::Open(const std::string& question, const std::string& confirmLabel,
                         const std::string& cancelLabel) {
    answered_ = false;
    const KorviChildren& map = children();
    SetText(map.at("Question"), question);
    SetText(map.at("ConfirmButtonText"), confirmLabel);
    SetText(map.at("CancelButtonText"), cancelLabel);
    WindowUIE::Open();
}

void ConfirmWndUIE::OnStart() {
    WindowUIE::OnStart();
    // Dismissed by its close button or Esc: the answer is no.
    AddCloseListener([this](WindowUIE*) {
        if (answered_) return;
        answered_ = true;
        answerEvent.Raise(false);
    });
}

void ConfirmWndUIE::Answer(bool yes) {
    // A second tap during the closing fade would answer twice.
    if (answered_) return;
    answered_ = true;
    answerEvent.Raise(yes);
    Close();
}
