#pragma once

#include <array>
#include <cstdint>

#include "matchscreen/ScreenLookups.h"
#include "platform/core/Object.h"
#include "ui/KorviBehavior.h"

class GameController;

namespace platform::ui {
class RectTransform;
}  // namespace platform::ui

// The numbers 1 to 24 of the points as the player counts them (1 the last point before bearing
// off), each beside its point's outer end on the board's rim. Its labels are its children, the
// one of point n at index n - 1; each frame they go to where the camera shows their point, so
// they follow a resized or turned board. Shown unless "point_numbers_off" is 1.
class PointNumbers : public KorviBehavior {
public:
    platform::ObjectRef<GameController> gameController;
    std::array<platform::ui::RectTransform*, 24> labels{};

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Found once: a search walks the whole scene, too dear for every frame.
    const platform::SceneObject* Column(int32_t column);
    std::array<platform::ObjectRef<platform::SceneObject>, 13> columns_;
    ScreenLookups lookups_;
    bool shown_ = true;
};
