/*
 * Reads the quest's number and progress from the metrics store, turns on the view of the requested
 * mode and opens the window. Open does the work in that order, so the labels are filled before
 * WindowUIE::Open runs. Button presses are not acted on here but passed to the listeners of
 * taskWndButtonEvent.
 */
#include "profile/TaskWindowUIE.h"

#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "profile/Progression.h"

namespace {

// Accepts a null object or one without a Text, so a view that lacks a label is simply left without
// that text.
void SetLabel(platform::SceneObject* o, const std::string& text) {
    if (auto* label = o ? o->GetComponent<platform::ui::Text>() : nullptr) label->text = text;
}

}  // namespace

const char* TaskWindowUIE::TagName(ButtonTag tag) {
    switch (tag) {
        case ButtonTag::Start:
            return "Start";
        case ButtonTag::NextTask:
            return "NextTask";
        case ButtonTag::Complete:
            return "Complete";
        case ButtonTag::Continue:
            return "Continue";
        case ButtonTag::Exit:
            return "Exit";
    }
    // Reached only by a value outside the enumeration, as could come from a cast integer; the
    // switch covers each named tag.
    return "?";
}

void TaskWindowUIE::Open(ViewMode mode) {
    DataManager& metrics = *G::O->Metrics;
    currentTaskID = progression::Number(metrics, "quest_id");
    if (currentTaskID == 0) {
        platform::log::Line("No current quest for Quest Window!");
        // Quest 1 stands in for a missing number in this window only; the store is not written.
        currentTaskID = 1;
    }
    currentTaskProgress = progression::Number(metrics, "quest_progress");
    LocalizationManager& l10n = *G::O->L10n;
    const std::string title = l10n.GetText("quest_title").value_or("") + " <color=#FD9C01>" +
                              std::to_string(currentTaskID) + "</color>";
    // Returns null for a view that is not set, and SetLabel puts up with a label that is not
    // found.
    auto show = [](const platform::ObjectRef<KorviObject>& view) {
        KorviObject* v = view.Get();
        if (v) v->object().SetActive(true);
        return v ? &v->object() : nullptr;
    };
    switch (mode) {
        case ViewMode::Start: {
            platform::SceneObject* view = show(startView);
            SetLabel(GetChild("Title", view), title);
            SetLabel(GetChild("TaskText", view),
                     l10n.GetText<L10nTypes::Quests>(currentTaskID).value_or(""));
            break;
        }
        case ViewMode::Complete:
            show(completeView);
            // The keys are added as the window opens in this mode, not when a button is pressed,
            // so each opening with Complete adds the reward.
            GiveReward();
            break;
        case ViewMode::Fail:
            show(failedView);
            break;
        case ViewMode::Progress:
            SetLabel(GetChild("Title", show(progressView)), title);
            break;
    }
    WindowUIE::Open();
}

void TaskWindowUIE::OnButtonPress(ButtonTag buttonTag) {
    print(TagName(buttonTag));
    taskWndButtonEvent.Raise(buttonTag);
}

void TaskWindowUIE::GiveReward() {
    // Adds to the stored count, so keys the player already has are kept.
    G::O->Metrics->AddToCount("keys", reward);
}

void TaskWindowUIE::OnStart() {
    print("TASK: ", currentTaskID, currentTaskProgress);
    Initialize();
}

void TaskWindowUIE::OnDestroy() {
    StopAllRoutines();
    Clean();
}
