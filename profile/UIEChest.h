#pragma once

#include "ui/KorviObject.h"

class ImageAnimation;

// The chest of the main menu. Locked, it shows the keys held against the keys an opening costs
// ("ChestKeys" with "ChestLabel", the chest greyed); ready, it shows "ChestButton"; opened, it
// spends the keys, plays its frame animation and then opens the award window under "View".
// While not opening it looks at the keys again once every timeToUpdate seconds, so keys earned
// elsewhere show within about a second. Ready for a second, it has the opening's frames
// uploaded ahead, one a frame: they are painted only when a chest may open, and each takes a
// frame's time to paint.
class UIEChest : public KorviObject {
public:
    float timeToUpdate = 1.0f;
    float lastTime = 1.0f;
    bool isOpening = false;

    // Seconds from the end of the animation to the award window, and from there to the chest
    // showing its state again.
    static constexpr float kAwardDelay = 0.7f;
    static constexpr float kRefreshDelay = 1.0f;

    void UpdateState();
    // Bound to the chest button.
    void Open();
    // Bound to the end of the chest's frame animation.
    void OnChestOpened();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    ImageAnimation* ChestAnimation() const;
    void SetButtonClickable(bool clickable);
    void SetEffect(bool on);
    void UploadOneFrameAhead();

    double readySince_ = -1.0;  // world time the button showed, while it does
};
