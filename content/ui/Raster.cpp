/*
 * Draws antialiased shapes on a floating-point RGBA canvas. A shape is a function returning signed
 * distance in pixels, negative inside; Fill turns it into coverage at each pixel centre and lays
 * the paint over what is already there, so the order of calls is the stacking order. The free
 * functions supply distances and colours for those calls, and ToRGBA8 converts the result to
 * bytes.
 */
#include "content/ui/Raster.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace content::ui {

Raster::Raster(int width, int height)
    : width_(width),
      height_(height),
      px_(static_cast<std::size_t>(width) * height, glm::vec4(0.0f)) {}

void Raster::Fill(const Distance& shape, const Paint& paint) {
    Fill(shape, paint, glm::vec2(0.0f),
         glm::vec2(static_cast<float>(width_), static_cast<float>(height_)));
}

// The box is in canvas pixels and clipped to the canvas. It must enclose the shape and its soft
// edge, as anything beyond it is left undrawn.
void Raster::Fill(const Distance& shape, const Paint& paint, glm::vec2 from, glm::vec2 to) {
    const int x0 = std::max(0, static_cast<int>(std::floor(from.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(from.y)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(to.x)) + 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(to.y)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // The edge is one pixel wide: distance -0.5 gives full coverage, 0 gives half and 0.5
            // none. Dividing a distance before returning it widens the edge.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            glm::vec4 src = paint(p);
            src.a *= coverage;
            glm::vec4& dst = px_[static_cast<std::size_t>(y) * width_ + x];
            const float outA = src.a + dst.a * (1.0f - src.a);
            // Both layers are fully transparent here, and the division below would be by zero.
            if (outA <= 0.0f) continue;
            // Colours are stored without alpha multiplied in, so they are weighted by alpha for
            // the blend and divided back afterwards.
            const glm::vec3 rgb =
                (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.0f - src.a)) / outA;
            dst = glm::vec4(rgb, outA);
        }
    }
}

std::vector<std::uint8_t> Raster::ToRGBA8() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            out[i * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(px_[i][c], 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

float RoundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius) {
    // Measures against the box shrunk by the radius, then grows it back. For half size 10, radius
    // 2 and a point 12 to the right of the centre, q is (4, -8) and the result 2.
    const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float Ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
    return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    const glm::vec2 pa = p - a, ba = b - a;
    // Clamping the projection to the segment gives round ends. The two end points must differ,
    // since their squared distance is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

namespace {

float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

}  // namespace

float Noise(glm::vec2 p, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
    const float fx = p.x - static_cast<float>(x0), fy = p.y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed);
    const float c = Hash(x0, y0 + 1, seed), d = Hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

glm::vec4 Hex(const char* rgb, float alpha) {
    // Setting bit 0x20 lowercases a letter, so both cases work. Nothing validates the text: six
    // hex digits must follow the optional #.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    const char* s = rgb[0] == '#' ? rgb + 1 : rgb;
    auto pair = [&](int i) {
        return static_cast<float>(digit(s[i]) * 16 + digit(s[i + 1])) / 255.0f;
    };
    return {pair(0), pair(2), pair(4), alpha};
}

// t is not clamped; values outside 0 to 1 extrapolate, alpha included.
glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * t;
}

}  // namespace content::ui
