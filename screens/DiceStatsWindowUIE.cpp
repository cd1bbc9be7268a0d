/*
 * Writes the stored dice tally into the window's labels once, at start. The counts and shares go
 * to labels whose names are built from the face number, and the verdict is picked by the number of
 * throws first and by the fairness test second. The figures are a snapshot: throws recorded later
 * do not change an open window.
 */
#include "screens/DiceStatsWindowUIE.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "app/G.h"
#include "app/Global.h"
#include "app/Localized.h"
#include "data/LocalizationManager.h"
#include "engine/DiceRecord.h"
#include "platform/ui/Text.h"

namespace {

// Replaces the first "{slot}" only: "Throws: {n}" with 42 becomes "Throws: 42". A translation that
// lacks the slot comes back unchanged.
std::string Fill(std::string text, const char* slot, const std::string& value) {
    const std::string mark = std::string("{") + slot + "}";
    if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    return text;
}

// One decimal is kept: a share of 1/6 becomes "16.7 %".
std::string Percent(double share) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %%", share * 100.0);
    return buffer;
}

}  // namespace

void DiceStatsWindowUIE::OnStart() {
    const DiceTally tally = DiceRecord::Stored();
    const KorviChildren& map = children();
    // Names the template does not have are skipped, so a layout may leave out some of the labels.
    auto set = [&](const std::string& name, const std::string& text) {
        if (map.ContainsKey(name)) {
            if (auto* label = map.at(name)->textMesh()) label->text = text;
        }
    };
    // A double, so the shares are not cut to whole numbers by integer division; when it is zero
    // the loop shows a dash instead of dividing.
    const double dice = static_cast<double>(tally.Dice());
    for (int v = 1; v <= 6; ++v) {
        // Faces 1 to 6 lie at indices 0 to 5 of the tally's arrays.
        const auto i = static_cast<std::size_t>(v - 1);
        const std::string face = std::to_string(v);
        set("Face" + face + "Count", std::to_string(tally.faces[i]));
        set("Face" + face + "Share", dice > 0 ? Percent(tally.faces[i] / dice) : "–");
        set("Double" + face + "Count", std::to_string(tally.doubles[i]));
    }
    set("ThrowsText",
        Fill(Localized("dice_stats_throws", "Throws: {n}"), "n", std::to_string(tally.throws)));
    char chi[32];
    std::snprintf(chi, sizeof chi, "%.2f", tally.ChiSquare());
    std::string verdict;
    // Tested before fairness, so 59 throws get no judgement whatever their chi-square, and 60 are
    // the first to be judged.
    if (tally.throws < kFewThrows) {
        verdict = Localized("dice_stats_few", "Too few throws to judge the dice yet");
    } else if (tally.LooksFair()) {
        verdict = Fill(Localized("dice_stats_fair",
                                 "Chi-square {chi} (5 degrees of freedom): no sign of loaded dice"),
                       "chi", chi);
    } else {
        verdict =
            Fill(Localized("dice_stats_uneven",
                           "Chi-square {chi} (5 degrees of freedom): unusually uneven so far"),
                 "chi", chi);
    }
    set("VerdictText", verdict);
    Initialize();
}
