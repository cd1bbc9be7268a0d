#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace content::ui {

// A small software canvas for generated interface art and sprites: shapes given as signed
// distance functions (negative inside, in pixels), painted with anti-aliased edges over what is
// there. Pixel centres are at (x + 0.5, y + 0.5); y grows downwards, as in the image file.
class Raster {
public:
    using Distance = std::function<float(glm::vec2 p)>;
    using Paint = std::function<glm::vec4(glm::vec2 p)>;

    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints `paint` where `shape` is inside, straight alpha, source over destination.
    void Fill(const Distance& shape, const Paint& paint);
    // The same, looking only at the pixels between `from` and `to` (pixel coordinates): for a
    // small shape on a large canvas, which must lie wholly inside them, edge included.
    void Fill(const Distance& shape, const Paint& paint, glm::vec2 from, glm::vec2 to);
    void Fill(const Distance& shape, glm::vec4 color) {
        Fill(shape, [color](glm::vec2) { return color; });
    }
    glm::vec4 At(int x, int y) const { return px_[static_cast<std::size_t>(y) * width_ + x]; }

    // Straight-alpha RGBA8, top row first.
    std::vector<std::uint8_t> ToRGBA8() const;

private:
    int width_, height_;
    std::vector<glm::vec4> px_;
};

// Signed distances.
float RoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius);
float Circle(glm::vec2 p, glm::vec2 centre, float radius);
float Ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth);
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);

// Smooth value noise in [0, 1], for grain and mottling.
float Noise(glm::vec2 p, std::uint32_t seed);
// "#RRGGBB" to an opaque colour.
glm::vec4 Hex(const char* rgb, float alpha = 1.0f);
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t);

}  // namespace content::ui
