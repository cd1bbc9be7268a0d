#pragma once

#include <optional>

#include "profile/RatingRows.h"
#include "profile/ResponseData.h"
#include "ui/UIElement.h"

// The main menu's panel of the day's first place: its avatar ("AvatarImage"), level ("Level"
// with "LevelText"), points ("Wins" with "WinsNumber") and nickname ("LeaderNickname"), the
// last three hidden until the server has named a leader.
class LeaderPanelUIE : public UIElement {
public:
    std::optional<RatingRow> leaderData;

    // The getLeaderboards answer: the day's row with "id" 1 becomes the leader.
    void OnLeaderboards(const ResponseData& response);
    void UpdateContent();

protected:
    // Asks the server for the tables.
    void OnStart() override;
};
