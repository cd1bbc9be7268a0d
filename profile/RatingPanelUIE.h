#pragma once

#include <cstdint>
#include <string>

#include "profile/RatingRows.h"
#include "ui/UIElement.h"

// The main menu's sentence on the player's top group ("RatingText"), written at each visit from
// the rating position the profile knows then, and again from the place in the all-time table of
// the ratings the menu asks for, so that a win since the profile's sync shows.
class RatingPanelUIE : public UIElement {
public:
    // Largest first; a position belongs to the smallest group that still holds it.
    static constexpr std::int32_t kThresholds[] = {1000, 500, 100, 50, 25, 10, 5, 3, 1};

    // The sentence for `position` in the interface language: "you_in_top" or "you_not_in_top"
    // with "@@" replaced by "top" + "-" + the group.
    static std::string Sentence(std::int32_t position);

    // The player's place in the "total" member of a getLeaderboards payload, as the profile's
    // position: the profile and its stored position take it, and the sentence shows it. A
    // payload without a readable "total" changes nothing.
    void ShowPlaceFrom(const RatingRow& payload);

protected:
    void OnStart() override;
};
