/*
 * Switches the looks of one tile and raises its click to the picker. The tile never selects
 * itself: the picker answers onChipClicked by calling Select, and a tap on the selected tile
 * raises nothing.
 */
#include "screens/ChipViewUIE.h"

#include "platform/ui/Image.h"
#include "ui/PointerHandlers.h"
#include "ui/SpritesCollection.h"

void ChipViewUIE::OnClick() {
    if (!isSelected) onChipClicked.Raise(this);
}

void ChipViewUIE::SetChipImage(const std::string& imageName) {
    platform::ui::Image* image = children().at("ChipImage")->image();
    if (!image) return;
    // A missing picture is a blank tile, never a crash; the loader has logged it.
    image->sprite = SpritesCatalog::LoadSprite(
        world(), std::string(SpritesCatalog::Folders::chips) + imageName);
    image->color.a = image->sprite ? 1.0f : 0.0f;
}

void ChipViewUIE::Unlock() {
    children().at("LockImage")->object().SetActive(false);
    if (auto* handler = object().GetComponent<ClickHandler>()) handler->disableHandler = false;
}

// The click handler is left as it was, so a tile that starts disabled still cannot be chosen and
// IsLocked stays true although the lock is hidden.
void ChipViewUIE::MarkAsPlayers() {
    const KorviChildren& map = children();
    map.at("LockImage")->object().SetActive(false);
    if (map.ContainsKey("PlayerMark")) map.at("PlayerMark")->object().SetActive(true);
}

void ChipViewUIE::Select(bool selected) {
    const KorviChildren& map = children();
    map.at("ChipBgActive")->object().SetActive(selected);
    map.at("SettingCheckmark")->object().SetActive(selected);
    isSelected = selected;
}

bool ChipViewUIE::IsLocked() const {
    auto* handler = object().GetComponent<ClickHandler>();
    // A tile without a handler cannot be tapped, so it counts as locked.
    return !handler || handler->disableHandler;
}
