/*
 * Sets the dialog up for its subject and turns button presses into at most one dialogEvent per
 * opening. Open clears the previous answer and sets the tags that the press handlers hand to
 * Answer. Exit and Continue go straight on to Raise, while Replay gets there only through the
 * confirmation's callback, or at once when no confirmation can be made.
 */
#include "matchscreen/DialogGameWindowUIE.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "ui/ConfirmWndUIE.h"

namespace {

// A template label keeps its own text where the run has no localization (a test's world).
void SetLocalized(KorviObject* label, const char* key) {
    if (!label || !label->textMesh() || !G::O || !G::O->L10n) return;
    // A key without a text also leaves the label as it is.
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
    mainButtonTag = ButtonTag::Continue;
    const KorviChildren& map = children();
    SetLocalized(map.at("Info"), info);
    SetLocalized(map.at("LeftButtonText"), left);
    SetLocalized(map.at("RightButtonText"), "replay");
    // The main button's entries are looked up only if present, so a template may lack them.
    if (map.ContainsKey("MainButtonText")) SetLocalized(map.at("MainButtonText"), "continue");
    // The main button continues; a left button that would say the same goes.
    if (map.ContainsKey("LeftButton") && map.ContainsKey("MainButton"))
        map.at("LeftButton")->object().SetActive(leftButtonTag != mainButtonTag);
    WindowUIE::Open();
}

void DialogGameWindowUIE::Answer(ButtonTag tag) {
    // A second tap during the closing fade would answer twice.
    if (answered_ || confirmation_) return;
    if (tag != ButtonTag::Replay) {
        Raise(tag);
        return;
    }
    platform::SceneObject* parent = object().parent();
    // Placed beside the dialog, under the same parent; without a parent or template this stays
    // null.
    platform::SceneObject* o = parent && world().HasTemplate("ConfirmWndUIE")
                                   ? world().Instantiate("ConfirmWndUIE", parent)
                                   : nullptr;
    auto* confirm = o ? o->GetComponent<ConfirmWndUIE>() : nullptr;
    if (!confirm) {
        platform::log::Line("No window \"ConfirmWndUIE\" in this scene");
        if (o) world().Destroy(o);
        Raise(tag);
        return;
    }
    confirmation_ = confirm;
    // The reference tests false once the dialog is gone, so a late answer does nothing.
    confirm->answerEvent.Add([ref = platform::ObjectRef<DialogGameWindowUIE>(this)](bool yes) {
        if (!ref) return;
        // Cleared on a no as well: answered_ is still false then, so the buttons respond again.
        ref->confirmation_ = nullptr;
        if (yes) ref->Raise(ButtonTag::Replay);
    });
    confirm->Open(Localized("confirm_replay", "Start again? The match in progress will be lost."),
                  Localized("start_again", "Start again"), Localized("cancel", "Cancel"));
}

void DialogGameWindowUIE::Raise(ButtonTag tag) {
    if (answered_) return;
    // Set before the listeners run, so a press or a Raise from inside one is dropped.
    answered_ = true;
    dialogEvent.Raise(currentSubject, tag);
    Close();
}
