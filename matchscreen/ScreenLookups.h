#pragma once

#include "platform/core/Object.h"

namespace platform {
class World;
}  // namespace platform
namespace platform::render {
class Camera;
}  // namespace platform::render
namespace platform::ui {
class Canvas;
}  // namespace platform::ui

// The scene's main camera and its canvas (the object named "Canvas"), for what the head-up
// display places over the board each frame. Each is kept and looked up again only when it is
// gone or switched off: finding either walks the whole scene, which every frame cost a headless
// match a fifth of its time.
class ScreenLookups {
public:
    const platform::render::Camera* Camera(const platform::World& world);
    const platform::ui::Canvas* Canvas(const platform::World& world);

private:
    platform::ObjectRef<platform::render::Camera> camera_;
    platform::ObjectRef<platform::ui::Canvas> canvas_;
};
