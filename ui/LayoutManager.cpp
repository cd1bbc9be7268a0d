/*
 * Picks one of three layout objects from the screen's height-to-width ratio, switches the others
 * off and remembers the choice. The size seen last is kept so that an update without a change of
 * size does no work.
 */
#include "ui/LayoutManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

void LayoutManager::OnCreate() {
    lastScreenWidth = world().screenWidth;
    lastScreenHeight = world().screenHeight;
    SetActualLayout();
}

void LayoutManager::OnUpdate() {
    if (!trackScreenSize) return;
    if (world().screenWidth == lastScreenWidth && world().screenHeight == lastScreenHeight) return;
    lastScreenWidth = world().screenWidth;
    lastScreenHeight = world().screenHeight;
    SetActualLayout();
}

void LayoutManager::SetActualLayout() {
    // All are switched off before the choice, so no earlier layout stays on; an unset reference is
    // skipped.
    for (auto* layout : {tabletLayout.Get(), wideLayout.Get(), ultraWideLayout.Get()}) {
        if (layout) layout->object().SetActive(false);
    }
    const int w = world().screenWidth, h = world().screenHeight;
    // 1920 by 1080 gives 0.5625, so wide; a zero width gives 0, so ultra-wide.
    const float ratio = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : 0.0f;
    platform::ObjectRef<KorviObject> chosen;
    if (ratio >= TABLET_RATIO) {
        chosen = tabletLayout;
    } else if (ratio >= WIDE_RATIO) {
        chosen = wideLayout;
    } else {
        chosen = ultraWideLayout;
    }
    currentLayout = chosen;
    if (chosen) chosen->object().SetActive(true);
    std::string line = "RATIO: ";
    korvi_print::AppendFloat(line, ratio, true);
    line += "; LAYOUT: ";
    line += chosen ? chosen->object().name() : std::string("null");
    platform::log::Write(line);
}
