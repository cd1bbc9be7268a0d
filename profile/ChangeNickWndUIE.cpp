/*
 * Fills the avatar list and the name field from the profile, then tracks the player's choices
 * until they are confirmed. OnStart builds one item for each owned avatar and stores its row id on
 * the item; OnAvatarCliked reads that id back into the working copy. OnNicknameInput does the same
 * for the name and lets SetNameValid open or close the way to OnChangeButtonPressed, which writes
 * both copies to the store.
 */
#include "profile/ChangeNickWndUIE.h"

#include "app/G.h"
#include "app/Global.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "ui/PointerHandlers.h"
#include "ui/SpritesCollection.h"

namespace {

// Accepts a null item and an item without a mark, so callers need not check.
void ShowMark(KorviObject* item, bool shown) {
    if (!item) return;
    if (platform::SceneObject* mark = KorviBehavior::GetChild("BgSelected", &item->object()))
        mark->SetActive(shown);
}

}  // namespace

void ChangeNickWndUIE::OnStart() {
    DataManager& metrics = *G::O->Metrics;
    current_avatar_id = metrics.GetVariable("current_avatar_id");
    current_user_name = metrics.GetVariable("username");
    // Two ids are in play: the row's own id identifies the player's avatar, and dict_avatar_id
    // finds its picture. A row with id 3 and dict_avatar_id 7 shows picture 7 but is selected as
    // 3.
    const auto owned = metrics.GetTableData<MetricsTypes::avatars>();
    const auto pictures = G::O->Dictionary->GetTableData<DictTypes::avatars>();
    if (owned.empty()) {
        Initialize();
        return;
    }
    // Platform objects cannot be copied, so every item is made from the template the list's
    // first item was made from; that first item then goes.
    platform::SceneObject* content = GetChild("Content", &avatarsView->object());
    platform::SceneObject* first = content->Child(0);
    currentAvatarItem = KorviObject::GetOrAdd(*first);
    const auto selected = static_cast<std::int32_t>(current_avatar_id.number);
    // The tap handlers hold this reference instead of a bare this, and test it before the call, so
    // a tap after the window is gone does nothing.
    const platform::ObjectRef<ChangeNickWndUIE> self(this);
    for (const auto& row : owned) {
        platform::SceneObject* itemObject = world().Instantiate(kItemTemplate, content);
        KorviObject* item = KorviObject::GetOrAdd(*itemObject);
        for (const auto& picture : pictures) {
            if (picture->id != row->dict_avatar_id) continue;
            if (picture->pic) {
                if (auto sprite = SpritesCatalog::LoadSprite(
                        world(), std::string(SpritesCatalog::Folders::avatars) + *picture->pic)) {
                    if (auto* image = GetChild<platform::ui::Image>("Avatar", itemObject))
                        image->sprite = sprite;
                }
            }
            break;
        }
        // The selected item's mark is not switched on here: it keeps the state the template gives
        // it, while the other items have theirs turned off.
        if (row->id == selected) {
            ShowMark(currentAvatarItem.Get(), false);
            currentAvatarItem = item;
        } else {
            ShowMark(item, false);
        }
        item->intVariables["avatar_id"] = row->id;
        if (auto* click = itemObject->GetComponent<ClickHandler>()) {
            click->onClick.Add([self](platform::ui::PointerEventData& e) {
                if (self) self->OnAvatarCliked(e);
            });
        }
    }
    world().Destroy(first);
    if (KorviObject* current = currentAvatarItem.Get()) current->object().SetSiblingIndex(0);

    auto* field = GetChild<platform::ui::InputField>("InputField", &nicknamePanel->object());
    const std::string name = current_user_name.text.value_or("");
    // Set without notification, OnNicknameInput does not run for the stored name, so an empty one
    // has to be marked invalid by hand on the next line.
    if (field) field->SetTextWithoutNotify(name);
    if (name.empty()) SetNameValid(false);
    Initialize();
}

void ChangeNickWndUIE::OnAvatarCliked(platform::ui::PointerEventData& pointer) {
    platform::SceneObject* pressed = pointer.pointerPress;
    print(pressed);
    if (!pressed) return;
    KorviObject* current = currentAvatarItem.Get();
    // A tap on the current item must stop here: going on would show its mark and then hide it
    // again, as both calls would meet the same item.
    if (current && pressed == &current->object()) return;
    KorviObject* item = KorviObject::GetOrAdd(*pressed);
    ShowMark(item, true);
    ShowMark(current, false);
    currentAvatarItem = item;
    current_avatar_id.number = static_cast<float>(item->intVariables["avatar_id"]);
}

void ChangeNickWndUIE::OnNicknameInput(const std::string& nickname) {
    // Only emptiness is tested, so a name of spaces counts as valid.
    const bool valid = !nickname.empty();
    // An emptied field keeps the last name typed in the copy.
    if (valid) current_user_name.text = nickname;
    SetNameValid(valid);
}

void ChangeNickWndUIE::SetNameValid(bool valid) {
    if (platform::SceneObject* galko = GetChild("Galko", &nicknamePanel->object()))
        galko->SetActive(valid);
    // The button follows the same flag as the mark. OnChangeButtonPressed does not check the name
    // itself and relies on this.
    if (auto* button = GetChild<platform::ui::Button>("ChangeButton")) button->interactable = valid;
}

void ChangeNickWndUIE::OnChangeButtonPressed() {
    DataManager& metrics = *G::O->Metrics;
    metrics.SetVariable(current_avatar_id);
    metrics.SetVariable(current_user_name);
    // From now on the profile sync reports the name, and the ratings show the chosen picture.
    metrics.SetVariable("nickname_chosen", 1);
    bool owned = false;
    // The variable set above holds the player's row id; this lookup turns it into the dictionary
    // id for "current_avatar". In the example of row 3 with picture 7, it stores 7.
    const auto row = metrics.GetRowData<MetricsTypes::avatars>(
        static_cast<std::int32_t>(current_avatar_id.number), owned);
    if (owned && row) metrics.SetVariable("current_avatar", row->dict_avatar_id);
    Close();
}
