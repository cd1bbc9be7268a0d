#pragma once

#include "platform/core/Object.h"
#include "ui/KorviObject.h"

namespace platform::ui {
class Text;
}

// The main menu's wins panel: today's wins, the wins still needed for the next level, and the
// total.
class WinsPanelUIE : public KorviObject {
public:
    platform::ObjectRef<platform::ui::Text> todayWinsText;
    platform::ObjectRef<platform::ui::Text> levelWinsText;
    platform::ObjectRef<platform::ui::Text> totalWinsText;

protected:
    void OnStart() override;
};
