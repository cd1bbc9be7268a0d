#pragma once

#include <string>

#include "data/DataVariable.h"
#include "platform/core/Object.h"
#include "ui/WindowUIE.h"

namespace platform::ui {
struct PointerEventData;
}

// The nickname and avatar window: the avatars the player owns, the selected one first and
// marked, and the nickname input. The choices are worked on in copies of the two variables and
// stored only by "ChangeButton"; closing the window any other way drops them.
class ChangeNickWndUIE : public WindowUIE {
public:
    // The template of one avatar in the list: "Avatar" (image) and "BgSelected" (the mark).
    static constexpr const char* kItemTemplate = "ChangeNickAvatarItem";

    // The scrolling avatar list, with child "Content".
    platform::ObjectRef<KorviObject> avatarsView;
    // Holds "InputField" and "Galko" (the mark of a valid name).
    platform::ObjectRef<KorviObject> nicknamePanel;
    DataVariable current_avatar_id;
    DataVariable current_user_name;
    platform::ObjectRef<KorviObject> currentAvatarItem;

    // Bound to the items' tap.
    void OnAvatarCliked(platform::ui::PointerEventData& pointer);
    // Bound to the input field's value change.
    void OnNicknameInput(const std::string& nickname);
    // Bound to "ChangeButton".
    void OnChangeButtonPressed();

protected:
    void OnStart() override;

private:
    void SetNameValid(bool valid);
};
