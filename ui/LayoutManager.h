#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/KorviObject.h"

// Switches on the one of three prepared arrangements of a screen that fits the screen's aspect
// ratio (height / width): tablet from TABLET_RATIO up, wide from WIDE_RATIO up, ultra-wide
// below. Chosen once when the manager is created; with `trackScreenSize` it chooses again
// whenever the window's size changes (a desktop window can be resized, as the editor's view).
class LayoutManager : public KorviBehavior {
public:
    static constexpr float WIDE_RATIO = 0.55f;
    static constexpr float TABLET_RATIO = 0.68f;

    platform::ObjectRef<KorviObject> tabletLayout;
    platform::ObjectRef<KorviObject> wideLayout;
    platform::ObjectRef<KorviObject> ultraWideLayout;
    std::int32_t lastScreenWidth = 0;
    std::int32_t lastScreenHeight = 0;
    platform::ObjectRef<KorviObject> currentLayout;
    bool trackScreenSize = false;

    void SetActualLayout();
    KorviObject* GetCurrentLayout() const { return currentLayout.Get(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
};
