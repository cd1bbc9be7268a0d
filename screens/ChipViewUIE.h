#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "ui/UIElement.h"

// One checker set in the picker: its picture ("ChipImage"), a lock over it ("LockImage") while
// the set is not the player's to choose, and the selected look ("ChipBgActive" with
// "SettingCheckmark"). The tile's ClickHandler starts disabled; Unlock enables it. A tap on
// the lock ("LockedTap", as large as the tile, under the lock) is told through
// onLockedClicked, so the picker can say how a set is won. The player's own set in the
// opponent's picker shows "PlayerMark" instead of the lock.
class ChipViewUIE : public UIElement {
public:
    std::int32_t chipDictID = 0;
    platform::Event<ChipViewUIE*> onChipClicked;
    platform::Event<ChipViewUIE*> onLockedClicked;
    bool isSelected = false;

    // The tile's ClickHandler, bound in the template.
    void OnClick();
    // The lock's ClickHandler, bound in the template.
    void OnLockedClick() { onLockedClicked.Raise(this); }
    // Not the opponent's to take, since the player plays it: marked as the player's, not locked.
    void MarkAsPlayers();
    // The picture "chips/" + imageName; a set without a picture leaves the image empty.
    void SetChipImage(const std::string& imageName);
    void Unlock();
    void Select(bool selected);
    bool IsLocked() const;
};
