#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform::render {

// A texture owned by the renderer. 0 is "no texture": a quad with it is drawn in plain colour.
// Ids are never reused within a run, so a stale id is detected rather than drawing someone
// else's image.
using TextureId = std::uint32_t;
constexpr TextureId kNoTexture = 0;

// A rectangle in screen pixels (origin at the top left, y growing downwards), or in texture
// coordinates for uv rectangles (0..1, origin at the top left of the uploaded image: row 0 of
// the pixels is v = 0).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// Clipping rectangle in whole screen pixels, origin at the top left.
struct ScissorRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

enum class TextureFilter { Linear, Nearest };

// One textured quad of the 2D canvas.
//
// Colour and alpha are straight (not premultiplied): the drawn colour is texel × color, and it is
// blended over what is already on screen with alpha = texel.a × color.a. Texture pixels are
// straight-alpha RGBA8 as well, so a glyph atlas is uploaded as white RGB with coverage in alpha
// and tinted through `color`.
struct CanvasQuad {
    Rect rect;                        // screen pixels
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};  // part of the texture; ignored for kNoTexture
    glm::vec4 color{1.0f};            // RGBA 0..1, multiplied with the texel
    TextureId texture = kNoTexture;
    std::optional<ScissorRect> scissor;  // nothing outside it is touched
};

// The frame's 2D draw list. It is emptied when a frame begins (World::beforeUpdate) and drawn
// after the 3D scene when the frame ends, in the order the quads were added (later quads on
// top). Fill it during the frame, typically from a World::afterUpdate listener. Headless it is
// kept and never drawn, so tests can read what would have been drawn.
class Canvas {
public:
    void Add(const CanvasQuad& quad) { quads_.push_back(quad); }
    // A plain rectangle.
    void AddColor(const Rect& rect, const glm::vec4& color,
                  std::optional<ScissorRect> scissor = std::nullopt) {
        quads_.push_back({rect, Rect{0.0f, 0.0f, 1.0f, 1.0f}, color, kNoTexture, scissor});
    }
    // A part of a texture (uv), tinted by color.
    void AddTexture(const Rect& rect, TextureId texture, const Rect& uv,
                    const glm::vec4& color = glm::vec4(1.0f),
                    std::optional<ScissorRect> scissor = std::nullopt) {
        quads_.push_back({rect, uv, color, texture, scissor});
    }
    void Clear() { quads_.clear(); }
    const std::vector<CanvasQuad>& Quads() const { return quads_; }

private:
    std::vector<CanvasQuad> quads_;
};

// The textures of the canvas. Implemented by the OpenGL renderer and by the null renderer used
// headless (which keeps ids and sizes but no pixels), so UI code runs the same in both.
class TextureStore {
public:
    virtual ~TextureStore() = default;

    // A new texture of w × h pixels from straight-alpha RGBA8 rows, top row first, tightly
    // packed (4 × w bytes per row). `rgba` may be null for a fully transparent texture (an empty
    // glyph atlas to fill with UpdateTexture). Returns kNoTexture when w or h is not positive or
    // beyond the renderer's limit (MaxTextureSize).
    virtual TextureId CreateTexture(int w, int h, const std::uint8_t* rgba,
                                    TextureFilter filter = TextureFilter::Linear) = 0;
    // Replaces the w × h sub-rectangle at (x, y) (top-left origin) with `rgba`, packed as for
    // CreateTexture. False, changing nothing, for an unknown id or a rectangle outside the
    // texture.
    virtual bool UpdateTexture(TextureId id, int x, int y, int w, int h,
                               const std::uint8_t* rgba) = 0;
    // Unknown ids and kNoTexture are ignored.
    virtual void DestroyTexture(TextureId id) = 0;
    // Size in pixels; (0, 0) for an unknown id.
    virtual glm::ivec2 TextureSize(TextureId id) const = 0;
    virtual int MaxTextureSize() const = 0;
};

}  // namespace platform::render
