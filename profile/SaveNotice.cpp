/*
 * Shows the store's notices on a label and hides it after kSeconds. Update is meant to run each
 * frame: it takes at most one notice per call, the lasting "not saving" state first, then a
 * salvage, then unsaved writes. The text builders put the details in place of "@@" in a localized
 * sentence.
 */
#include "profile/SaveNotice.h"

#include "app/Localized.h"
#include "data/DataManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

void SaveNotice::Update(platform::ui::Text& label, DataManager& metrics, double now) {
    auto show = [&](std::string text) {
        label.text = std::move(text);
        label.object().SetActive(true);
        // A later notice replaces the text and starts the time anew: shown at 20.0, the label goes
        // at 28.0 unless another comes.
        hiddenAt_ = now + kSeconds;
    };
    // Told on every screen that has a notice, as it stays true for the whole run.
    if (!notSavingTold_ && !metrics.notSavingReason().empty()) {
        // The reason stays in the store, so this flag is what keeps the branch from being taken on
        // each call and holding back the notices below.
        notSavingTold_ = true;
        show(NotSavingText(metrics.notSavingReason()));
    } else if (auto salvage = metrics.TakeSalvageNotice()) {
        show(SalvagedText(salvage->kept, salvage->aside.string()));
    } else if (auto reason = metrics.TakeUnsavedNotice()) {
        show(Text(*reason));
    }
    // hiddenAt_ starts at 0, so a label that is active in the template is hidden by the first call
    // without a notice.
    if (label.object().activeSelf() && now >= hiddenAt_) label.object().SetActive(false);
}

std::string SaveNotice::Text(const std::string& reason) {
    std::string text = Localized(
        "unsaved_progress", "Progress cannot be saved (@@); the game keeps it and tries again.");
    if (const auto at = text.find("@@"); at != std::string::npos) text.replace(at, 2, reason);
    return text;
}

std::string SaveNotice::NotSavingText(const std::string& reason) {
    std::string text = Localized("not_saving", "Nothing is saved in this run: @@.");
    if (const auto at = text.find("@@"); at != std::string::npos) text.replace(at, 2, reason);
    return text;
}

std::string SaveNotice::SalvagedText(const std::string& kept, const std::string& aside) {
    std::string text =
        Localized("profile_salvaged", "The profile was damaged; kept: @@. The damaged copy is @@.");
    // The first "@@" takes what was kept, the next one the path of the copy. A translation with a
    // single mark shows only the first.
    for (const std::string* part : {&kept, &aside}) {
        const auto at = text.find("@@");
        if (at == std::string::npos) break;
        text.replace(at, 2, *part);
    }
    return text;
}
