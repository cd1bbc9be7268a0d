#pragma once

#include <cstdint>
#include <string>

#include "ui/UIElement.h"

// The main menu's sentence on the player's top group ("RatingText"), written once per visit
// from the rating position the profile knows then.
class RatingPanelUIE : public UIElement {
public:
    // Largest first; a position belongs to the smallest group that still holds it.
    static constexpr std::int32_t kThresholds[] = {1000, 500, 100, 50, 25, 10, 5, 3, 1};

    // The sentence for `position` in the interface language: "you_in_top" or "you_not_in_top"
    // with "@@" replaced by "top" + "-" + the group.
    static std::string Sentence(std::int32_t position);

protected:
    void OnStart() override;
};
