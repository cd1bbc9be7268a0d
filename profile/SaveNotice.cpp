/*
 * Polls the store on each update, puts a reported failure on the label with a time to hide it, and
 * switches the label off once that time is reached.
 */
#include "profile/SaveNotice.h"

#include "app/Localized.h"
#include "data/DataManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

void SaveNotice::Update(platform::ui::Text& label, DataManager& metrics, double now) {
    if (auto reason = metrics.TakeUnsavedNotice()) {
        label.text = Text(*reason);
        label.object().SetActive(true);
        hiddenAt_ = now + kSeconds;
    }
    if (label.object().activeSelf() && now >= hiddenAt_) label.object().SetActive(false);
}

std::string SaveNotice::Text(const std::string& reason) {
    std::string text = Localized(
        "unsaved_progress", "Progress cannot be saved (@@); the game keeps it and tries again.");
    // A translation without the marker is shown as it stands.
    if (const auto at = text.find("@@"); at != std::string::npos) text.replace(at, 2, reason);
    return text;
}
