#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "ui/WindowUIE.h"

class ChipViewUIE;

// The checker-set picker: one tile per set of the dictionary under "Content", the sets the
// player owns unlocked, the set of the edited variable selected. Opened for the player's set
// or the opponent's; the opponent cannot take the player's. Choosing writes the variable at
// once and leaves the window open. A tap on a locked set says, in "Hint", how sets are won.
class ChipsWindowUIE : public WindowUIE {
public:
    // The registered template of one tile.
    std::string chipTemplate = "ChipViewUIE";
    // The variable this window edits.
    std::string chipSettingName = "user_chip_id";
    // Raised with the chosen dictionary set.
    platform::Event<std::int32_t> EventChipChanged;
    platform::ObjectRef<ChipViewUIE> currentChip;

    void Open();
    void UpdateChipsView();
    void OnChipChanged(ChipViewUIE* chip);
    // A tap on a set the player does not own: "Hint" says how one is won.
    void OnLockedChipClicked();
};
