#pragma once

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Canvas.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

class FontLibrary;

// Where an object's local layout space lands on screen: a point p of it is at
// origin + scale * p in canvas pixels (y up from the bottom of the screen).
struct ScreenTransform {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};

    glm::vec2 Apply(glm::vec2 p) const { return origin + scale * p; }
    Rect Apply(const Rect& r) const;
};

// What a graphic needs to add its quads to the frame's draw list.
struct DrawContext {
    render::Canvas* canvas = nullptr;
    render::TextureStore* store = nullptr;
    FontLibrary* fonts = nullptr;
    int screenHeight = 0;
    std::optional<render::ScissorRect> scissor;
    // Product of the canvas groups' alpha above the graphic.
    float alpha = 1.0f;
    // Screen pixels per layout unit of the canvas the graphic belongs to.
    float canvasScale = 1.0f;
    // Extra tint of an interactive control's state (pressed, disabled).
    glm::vec4 tint{1.0f};
    // Counts the quads added (also when there is no canvas to add them to).
    std::size_t* quadCount = nullptr;

    // Adds a quad given in canvas pixels (y up), converting to the renderer's top-left space.
    void AddQuad(const Rect& pixels, const render::Rect& uv, glm::vec4 color,
                 render::TextureId texture) const;
};

}  // namespace platform::ui
