/*
 * Shows the player's place in the all-time rating as a sentence. At start the label uses the
 * position held in the profile; later a payload's table is searched for the player's row, and the
 * place found goes to the profile, the store and the label. A payload that cannot be read changes
 * none of them.
 */
#include "profile/RatingPanelUIE.h"

#include <exception>

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"

namespace {

// The generic text of `key`; the English one where the run has no such text.
std::string Generic(const char* key, const char* english) {
    // A missing object, a null text or a standard exception all end at the English text.
    if (G::O && G::O->L10n) {
        try {
            if (auto text = G::O->L10n->GetText(key)) return *text;
        } catch (const std::exception&) {
        }
    }
    return english;
}

}  // namespace

std::string RatingPanelUIE::Sentence(std::int32_t position) {
    std::int32_t value = 1000;
    // Both 0, no place, and the initial 99999 give the "not in" sentence, with TOP-1000 as its
    // group.
    const bool inTop = position != 0 && position <= 1000;
    if (inTop) {
        for (std::int32_t t : kThresholds) {
            // A later threshold overwrites an earlier one, so the order of kThresholds matters;
            // 1000 stays when none reaches the position.
            if (t >= position) value = t;
        }
    }
    std::string text = inTop ? Generic("you_in_top", "You are in the @@!")
                             : Generic("you_not_in_top", "You are not in the @@ yet");
    const std::string group = Generic("top", "TOP") + "-" + std::to_string(value);
    // The search resumes after the inserted group, so a "@@" within the group cannot make the loop
    // endless.
    for (std::size_t at = text.find("@@"); at != std::string::npos;
         at = text.find("@@", at + group.size()))
        text.replace(at, 2, group);
    return text;
}

void RatingPanelUIE::ShowPlaceFrom(const RatingRow& payload) {
    const std::string* total = payload.Find("total");
    if (!total) return;
    std::optional<platform::json::Node> table;
    try {
        table = platform::json::Parse(*total);
    } catch (const platform::json::ParseError&) {
    }
    if (!table || !table->IsArray()) return;
    // No row of the player's: no points yet, no place.
    std::int32_t position = 0;
    const std::int32_t player = ratings::StoredPlayerId();
    try {
        for (const platform::json::Node& element : *table->AsArray()) {
            const RatingRow row(element.ToJSON());
            if (!ratings::IsPlayersRow(row, player)) continue;
            const platform::json::Node* place = element.Find("id");
            // The row's "id" is read as the place. When the player's row has no place of 1 or
            // more, the old position stays, whereas finding no row sets it to 0.
            if (!place || !place->IsNumber() || place->AsInt() < 1) return;
            position = place->AsInt();
            break;
        }
    } catch (const std::exception& e) {
        platform::log::Line("Rating panel: the all-time table cannot be read: ", e.what());
        return;
    }
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->currentRatingPosition = position;
        if (G::O->Metrics) G::O->Metrics->SetVariable("current_position", position);
    }
    if (auto* label = GetChild<platform::ui::Text>("RatingText")) label->text = Sentence(position);
}

void RatingPanelUIE::OnStart() {
    // Without a profile, as before the server has reported a position.
    const std::int32_t position =
        G::O && G::O->PlayerData ? G::O->PlayerData->currentRatingPosition : 99999;
    if (auto* label = GetChild<platform::ui::Text>("RatingText")) label->text = Sentence(position);
}
