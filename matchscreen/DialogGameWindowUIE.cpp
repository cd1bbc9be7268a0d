#include "matchscreen/DialogGameWindowUIE.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/LocalizationManager.h"
#include "platform/ui/Text.h"

namespace {

// A template label keeps its own text where the run has no localization (a test's world).
void SetLocalized(KorviObject* label, const char* key) {
    if (!label || !label->textMesh() || !G::O || !G::O->L10n) return;
    if (const auto text = G::O->L10n->GetText(key)) label->textMesh()->text = *text;
}

}  // namespace

void DialogGameWindowUIE::Open(DialogSubject subject) {
    currentSubject = subject;
    answered_ = false;
    const char* info = "exit_window_text";
    const char* left = "exit";
    if (subject == DialogSubject::ContinueGame) {
        leftButtonTag = ButtonTag::Continue;
        info = "unplayed_game_found";
        left = "continue";
    } else {
        leftButtonTag = ButtonTag::Exit;
    }
    rightButtonTag = ButtonTag::Replay;
    const KorviChildren& map = children();
    SetLocalized(map.at("Info"), info);
    SetLocalized(map.at("LeftButtonText"), left);
    SetLocalized(map.at("RightButtonText"), "replay");
    WindowUIE::Open();
}

void DialogGameWindowUIE::Answer(ButtonTag tag) {
    // A second tap during the closing fade would answer twice.
    if (answered_) return;
    answered_ = true;
    dialogEvent.Raise(currentSubject, tag);
    Close();
}
