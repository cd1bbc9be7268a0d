#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "ui/UIElement.h"

// One checker set in the picker: its picture ("ChipImage"), a lock over it ("LockImage") while
// the set is not the player's to choose, and the selected look ("ChipBgActive" with
// "SettingCheckmark"). The tile's ClickHandler starts disabled; Unlock enables it.
class ChipViewUIE : public UIElement {
public:
    std::int32_t chipDictID = 0;
    platform::Event<ChipViewUIE*> onChipClicked;
    bool isSelected = false;

    // The tile's ClickHandler, bound in the template.
    void OnClick();
    // The picture "chips/" + imageName; a set without a picture leaves the image empty.
    void SetChipImage(const std::string& imageName);
    void Unlock();
    void Select(bool selected);
    bool IsLocked() const;
};
