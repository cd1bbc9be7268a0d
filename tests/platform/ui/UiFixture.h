#pragma once

#include <glm/vec2.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace platform::ui::testing {

// A world with a canvas filling a screen of the given size (reference 2560 × 1440, matched
// by height) and, optionally, the headless renderer.
struct UiWorld {
    explicit UiWorld(int w = 1280, int h = 720, bool renderer = true) {
        world.screenWidth = w;
        world.screenHeight = h;
        if (renderer) render::Renderer::Install(world, render::MakeNullRenderer());
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        ui = UISystem::Find(world);
        ui->Layout();
    }
    // A child with a rectangle placed by one anchor point.
    RectTransform* Box(const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 pivot,
                       glm::vec2 pos, glm::vec2 size) {
        SceneObject* o = world.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<RectTransform>();
        rt->Place(anchor, pivot, pos, size);
        return rt;
    }
    // A box with a plain image, so it catches hits.
    RectTransform* Panel(const char* name, SceneObject* parent, glm::vec2 pos, glm::vec2 size) {
        RectTransform* rt = Box(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), pos, size);
        rt->object().AddComponent<Image>();
        return rt;
    }
    void Frame() { world.Step(1.0 / 60.0); }
    // Window pixels (top-left origin) of a layout point of the canvas (centre origin, y up).
    glm::vec2 Window(glm::vec2 units) const {
        const float s = canvas->ScaleFactorFor(world.screenWidth, world.screenHeight);
        return {world.screenWidth * 0.5f + units.x * s, world.screenHeight * 0.5f - units.y * s};
    }

    World world;
    SceneObject* canvasObject;
    Canvas* canvas;
    UISystem* ui;
};

// The rectangle of `rt` in window pixels after the last layout: x, y of the top-left corner.
inline Rect WindowRect(RectTransform& rt) {
    const Rect r = rt.rect();
    const glm::vec3 a = rt.object().TransformPoint({r.x, r.y + r.height, 0.0f});
    const glm::vec3 b = rt.object().TransformPoint({r.x + r.width, r.y, 0.0f});
    const float h = static_cast<float>(rt.world().screenHeight);
    return {a.x, h - a.y, b.x - a.x, a.y - b.y};
}

}  // namespace platform::ui::testing
