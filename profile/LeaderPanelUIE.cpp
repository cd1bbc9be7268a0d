/*
 * Asks the server for the leaderboards at start and draws the day's first place from the answer.
 * OnLeaderboards hands the same payload to the rating panel, looks through the day table for the
 * row with id 1, keeps it in leaderData and calls UpdateContent to show it. A failed answer, or
 * one without that table or row, leaves the panel as it was.
 */
#include "profile/LeaderPanelUIE.h"

#include <exception>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/json/Reader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/RatingPanelUIE.h"

void LeaderPanelUIE::OnStart() {
    ratings::SendLeaderboardsRequest(
        [ref = platform::ObjectRef<LeaderPanelUIE>(this)](const ResponseData& response) {
            // The answer can come after the panel is gone; the reference is empty then and the
            // answer is dropped.
            if (ref) ref->OnLeaderboards(response);
        });
}

void LeaderPanelUIE::OnLeaderboards(const ResponseData& response) {
    if (response.status != RequestStatus::OK) return;
    try {
        const RatingRow payload(response.data);
        // One request for both panels of the menu.
        if (platform::SceneObject* rating = world().Find("RatingPanel")) {
            if (auto* panel = rating->GetComponent<RatingPanelUIE>()) panel->ShowPlaceFrom(payload);
        }
        const std::string* day = payload.Find("day");
        if (!day) return;
        // The member "day" is JSON text held inside the payload, so it needs a parse of its own.
        const auto table = platform::json::Parse(*day);
        if (!table || !table->IsArray()) return;
        for (const platform::json::Node& element : *table->AsArray()) {
            RatingRow row(element.ToJSON());
            const std::string* id = row.Find("id");
            if (!id) return;
            if (*id == "1") {
                leaderData = std::move(row);
                UpdateContent();
                return;
            }
        }
    } catch (const std::exception& e) {
        platform::log::Line("Leader panel: the answer cannot be read: ", e.what());
    }
}

void LeaderPanelUIE::UpdateContent() {
    if (!leaderData) return;
    // The row is judged before any part is drawn, so a faulty one changes nothing on screen; the
    // results of Shown below are dereferenced without a further test.
    if (auto fault = ratings::RowFault(*leaderData)) {
        platform::log::Line("Leader panel: the leader's row: ", *fault);
        return;
    }
    const RatingRow& row = *leaderData;
    ratings::ShowAvatar(world(), GetChild<platform::ui::Image>("AvatarImage"),
                        *ratings::Shown(row, "avatar"));
    const std::tuple<const char*, const char*, const char*> parts[] = {
        {"Level", "LevelText", "level"},
        {"Wins", "WinsNumber", "points"},
        {"LeaderNickname", "LeaderNickname", "username"},
    };
    for (const auto& [group, label, member] : parts) {
        GetChild(group)->SetActive(true);
        ratings::SetLabel(GetChild<platform::ui::Text>(label), *ratings::Shown(row, member));
    }
}
