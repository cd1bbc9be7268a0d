#pragma once

#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class KorviObject;
class LayoutManager;

// The main menu's own script: counts the visits and shows the title in the interface language.
class MainMenuScreen : public KorviBehavior {
public:
    platform::ObjectRef<LayoutManager> layoutManager;
    // The arrangement of the screen in use.
    platform::ObjectRef<KorviObject> screenLayout;

    // Opens the ratings window over the menu.
    void OnRatingDetailsClicked();

protected:
    void OnStart() override;
};
