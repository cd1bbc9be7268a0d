/*
 * Caches the camera and canvas, checking on each call that the kept one is still usable; a search
 * that finds nothing is repeated on the next call.
 */
#include "matchscreen/ScreenLookups.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

const platform::render::Camera* ScreenLookups::Camera(const platform::World& world) {
    if (!camera_ || !camera_->IsActiveAndEnabled()) camera_ = platform::render::Camera::Main(world);
    return camera_.Get();
}

const platform::ui::Canvas* ScreenLookups::Canvas(const platform::World& world) {
    // Hiding the canvas's parent also counts as switched off, so another active "Canvas" can take
    // over.
    if (!canvas_ || !canvas_->object().activeInHierarchy() ||
        canvas_->object().name() != "Canvas") {
        const platform::SceneObject* root = world.Find("Canvas");
        canvas_ = root ? root->GetComponent<platform::ui::Canvas>() : nullptr;
    }
    return canvas_.Get();
}
