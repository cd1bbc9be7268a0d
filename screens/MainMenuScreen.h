#pragma once

#include "platform/core/Object.h"
#include "profile/SaveNotice.h"
#include "ui/KorviBehavior.h"

class KorviObject;
class LayoutManager;

namespace platform::ui {
class Text;
}

// The main menu's own script: counts the visits, shows the title in the interface language,
// turns the wins won since the last visit into a level, tells the player once when progress
// cannot be saved, and asks before the game quits.
class MainMenuScreen : public KorviBehavior {
public:
    platform::ObjectRef<LayoutManager> layoutManager;
    // The arrangement of the screen in use.
    platform::ObjectRef<KorviObject> screenLayout;
    // Hidden until the store reports writes it could not save.
    platform::ui::Text* saveNotice = nullptr;

    // Opens the ratings window over the menu.
    void OnRatingDetailsClicked();
    // Raises the stored level to the one the wins reach, gives the keys of one level-up however
    // many levels were passed, and opens the new-level window.
    void CheckLevel();
    // Asks whether to quit the game and quits on a yes; Esc on the menu with no window open
    // asks too.
    void AskToQuit();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    SaveNotice saveNotice_;
};
