#pragma once

#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class KorviObject;
class LayoutManager;

// The main menu's own script: counts the visits, shows the title in the interface language and
// turns the wins won since the last visit into a level.
class MainMenuScreen : public KorviBehavior {
public:
    platform::ObjectRef<LayoutManager> layoutManager;
    // The arrangement of the screen in use.
    platform::ObjectRef<KorviObject> screenLayout;

    // Opens the ratings window over the menu.
    void OnRatingDetailsClicked();
    // Raises the stored level to the one the wins reach, gives the keys of one level-up however
    // many levels were passed, and opens the new-level window.
    void CheckLevel();

protected:
    void OnStart() override;
};
