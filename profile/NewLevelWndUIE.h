#pragma once

#include "ui/WindowUIE.h"

// The window that announces a new level: the level reached, the wins still needed for the
// next one, and the key it gave, pulsing. Opened by the main menu's level check.
class NewLevelWndUIE : public WindowUIE {
public:
    // What "WinsNum" shows at the last level, where no level follows.
    static constexpr const char* kNoNextLevel = "–";

protected:
    void OnStart() override;
};
