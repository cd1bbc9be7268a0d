#pragma once

#include "platform/render/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform::ui {

// A sprite in the object's rectangle, tinted by `color`. Without a sprite it is a plain
// rectangle of its colour.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    SpriteRef sprite;
    // Sliced keeps the sprite's borders at their size (in layout units: pixels divided by
    // pixelsPerUnit) and stretches the middle; the natural choice for panels and buttons.
    Type type = Type::Simple;
    // Simple images only: fit the sprite inside the rectangle keeping its proportions.
    bool preserveAspect = false;
};

// A texture of the renderer (or none) drawn in the object's rectangle, showing `uvRect` of it.
class RawImage : public Graphic {
public:
    render::TextureId texture = render::kNoTexture;
    render::Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace platform::ui

namespace platform::ui {

struct DrawContext;
struct ScreenTransform;
struct Rect;

// Adds the quads of an image whose sprite is uploaded as `texture` (kNoTexture for a plain
// rectangle or a sprite that could not be uploaded).
void DrawImage(const Image& image, const DrawContext& context, const ScreenTransform& xf,
               const Rect& rect, render::TextureId texture);

}  // namespace platform::ui
