#pragma once

#include <cstdint>

#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Scheduler.h"
#include "ui/SpritesCollection.h"
#include "ui/UIElement.h"

// Four tabs ("TabImage1".."TabImage4", each inside its tab button) over four views
// ("View1".."View4"). The tab sprites by index: 0 selected, 1 plain, 2 right of the selected,
// 3 left of the selected, 4 a tab between two of those looks.
class TabsViewUIE : public UIElement {
public:
    platform::ObjectRef<SpritesCollection> tabsSprites;
    platform::Event<std::int32_t, KorviObject*> eventTabSwitched;
    std::int32_t currentTabID = 1;
    platform::RoutineId viewFading = 0;

    // Bound to each tab's pointer action with ids 1 to 4.
    void OnTabClicked(std::int32_t tabID);
    void SelectTab(std::int32_t selectedTabID);
    void ShowView(std::int32_t tabelID);

protected:
    void OnStart() override;

private:
    platform::ui::Image* TabImage(std::int32_t id);
    bool Shows(std::int32_t id, std::int32_t spriteIndex);
    void Show(std::int32_t id, std::int32_t spriteIndex);
};
