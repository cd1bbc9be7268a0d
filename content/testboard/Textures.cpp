/*
 * Paints the test board's pictures on the CPU. Each public function allocates an Image, works out
 * a colour for every pixel from its position, stores it through Put and calls MarkChanged once the
 * last pixel is written. Irregular detail comes from Fbm, which layers Noise, which in turn blends
 * Hash values at lattice corners. Nothing is kept between calls, so the same arguments paint the
 * same picture.
 */
#include "content/testboard/Textures.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace testboard {
namespace {

using platform::render::Image;

// Unsigned arithmetic wraps on overflow, so negative coordinates hash as well as positive ones.
// The low 24 bits fit a float exactly and give 0 to 1 inclusive.
float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Smooth value noise, periodic in x with `period` cells so textures tile along the grain.
float Noise(float x, float y, std::uint32_t seed, int period) {
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = x - float(xi), fy = y - float(yi);
    // These weights have zero slope at both ends of a cell, which hides creases along the lattice
    // lines.
    const float u = fx * fx * (3.0f - 2.0f * fx), v = fy * fy * (3.0f - 2.0f * fy);
    // The second modulo brings negative cells into range: with period 4, cell -1 becomes 3. A
    // period of 0 turns wrapping off.
    auto wrap = [period](int i) { return period > 0 ? ((i % period) + period) % period : i; };
    const float a = Hash(wrap(xi), yi, seed), b = Hash(wrap(xi + 1), yi, seed);
    const float c = Hash(wrap(xi), yi + 1, seed), d = Hash(wrap(xi + 1), yi + 1, seed);
    return glm::mix(glm::mix(a, b, u), glm::mix(c, d, u), v);
}

// The amplitudes 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so the sum stays between 0 and
// that, centred a little under 0.5.
float Fbm(float x, float y, std::uint32_t seed, int period) {
    float sum = 0.0f, amp = 0.5f;
    for (int o = 0; o < 4; ++o) {
        sum += amp * Noise(x, y, seed + std::uint32_t(o) * 17u, period);
        x *= 2.0f;
        y *= 2.0f;
        // The period must double along with x, or the finer octaves would break the tiling: x over
        // 0 to 4 with period 4 becomes 0 to 8 with period 8.
        period *= 2;
        amp *= 0.5f;
    }
    return sum;
}

// Callers may pass shades above 1; clamping comes first because converting an out-of-range float
// to a byte is undefined. Adding 0.5 rounds to nearest.
void Put(Image& img, int x, int y, const glm::vec3& c, float a = 1.0f) {
    std::uint8_t* p = img.Pixel(x, y);
    p[0] = std::uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[1] = std::uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[2] = std::uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
    p[3] = std::uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::shared_ptr<Image> Wood(int width, int height, const WoodLook& look) {
    auto img = std::make_shared<Image>(width, height);
    img->repeat = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by the full width keeps u below 1, so the last column runs on into the
            // first when the picture repeats. Each Fbm call below scales u by exactly its period
            // for the same reason.
            const float u = float(x) / float(width), v = float(y) / float(height);
            // Rings are lines along u, bent by low-frequency noise: plain-sawn grain.
            const float bend = Fbm(u * 4.0f, v * 3.0f, look.seed, 4) * look.waviness;
            const float t = v * look.rings + bend;
            const float ring = t - std::floor(t);
            // Darkness builds up from 0.55 of a ring to its end, then fades over the first 0.08 of
            // the next, so the boundary falls from 1 to 0.6 instead of straight to 0.
            const float late = std::pow(glm::smoothstep(0.55f, 1.0f, ring), 1.5f) +
                               (1.0f - glm::smoothstep(0.0f, 0.08f, ring)) * 0.6f;
            // Fine pores stretched along the grain.
            const float pores = Fbm(u * 64.0f, v * 3.0f * float(height) / 8.0f, look.seed + 99, 64);
            float k = std::clamp(0.15f + 0.65f * late + (pores - 0.5f) * 0.35f, 0.0f, 1.0f);
            glm::vec3 c = glm::mix(look.light, look.dark, k);
            c *= 0.94f + 0.12f * Fbm(u * 2.0f, v * 1.0f, look.seed + 7, 2);
            Put(*img, x, y, c);
        }
    }
    img->MarkChanged();
    return img;
}

std::shared_ptr<Image> DiceFaces(int cell, const int (&valueOfCell)[6], const glm::vec3& body,
                                 const glm::vec3& pip) {
    auto img = std::make_shared<Image>(cell * 3, cell * 2);
    // Pip centres on a 3 × 3 grid (0..2) for each value.
    static const int kPips[7][6][2] = {
        {},
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    const float r = cell * 0.085f;
    for (int c = 0; c < 6; ++c) {
        // Keeps the index within the pip table, whose row 0 is empty.
        const int value = std::clamp(valueOfCell[c], 1, 6);
        // Cells fill the atlas row by row: cell 4 lands in column 1, row 1.
        const int ox = (c % 3) * cell, oy = (c / 3) * cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                float ink = 0.0f, shade = 0.0f;
                for (int p = 0; p < value; ++p) {
                    const float px = cell * (0.25f + 0.25f * kPips[value][p][0]);
                    const float py = cell * (0.25f + 0.25f * kPips[value][p][1]);
                    const float d = std::hypot(x + 0.5f - px, y + 0.5f - py);
                    // The pip's edge fades over two pixels, and the maximum keeps the strongest
                    // pip at each pixel.
                    ink = std::max(ink, 1.0f - glm::smoothstep(r - 1.0f, r + 1.0f, d));
                    // A drilled pip is darker toward its upper-left rim.
                    shade = std::max(shade, 1.0f - glm::smoothstep(r, r + 2.5f, d));
                }
                const glm::vec3 surface = body * (1.0f - 0.12f * shade);
                Put(*img, ox + x, oy + y, glm::mix(surface, pip, ink));
            }
        }
    }
    img->MarkChanged();
    return img;
}

std::shared_ptr<Image> TableCloth(int pixels, float size, glm::vec2 boardSize,
                                  const glm::vec3& color, float edgeBrightness) {
    auto img = std::make_shared<Image>(pixels, pixels);
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            const float u = (x + 0.5f) / pixels - 0.5f, v = (y + 0.5f) / pixels - 0.5f;
            const glm::vec2 p{u * size, v * size};
            // Distance outside the board's footprint, in metres.
            const glm::vec2 d = glm::max(glm::abs(p) - boardSize * 0.5f, glm::vec2(0.0f));
            const float outside = glm::length(d);
            // A tight contact shadow ends 9 cm from the board and a wide one at half a metre;
            // under the board they add up to 0.7. The border therefore gets its exact brightness
            // only if it lies at least half a metre from the board.
            const float shadow = 0.45f * (1.0f - glm::smoothstep(0.0f, 0.09f, outside)) +
                                 0.25f * (1.0f - glm::smoothstep(0.0f, 0.5f, outside));
            // Darker toward the edge, reaching exactly the edge brightness at the border so
            // the cloth meets the background without a seam.
            const float edge = std::max(std::abs(u), std::abs(v)) * 2.0f;
            const float vignette =
                1.0f - (1.0f - edgeBrightness) * glm::smoothstep(0.35f, 0.97f, edge);
            // The weave fades out by 0.97 of the way to the border, where the vignette also levels
            // off, leaving an even outer strip.
            const float fibre = glm::mix(0.93f + 0.14f * Fbm(u * 120.0f, v * 120.0f, 5, 120), 1.0f,
                                         glm::smoothstep(0.8f, 0.97f, edge));
            Put(*img, x, y, color * (1.0f - shadow) * vignette * fibre);
        }
    }
    img->MarkChanged();
    return img;
}

std::shared_ptr<Image> CheckerTop(int size, const glm::vec3& color) {
    auto img = std::make_shared<Image>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance is 0 at the centre and 1 where the disc touches the picture's sides; the
            // corners, up to about 1.41, are painted too.
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // A raised rim, a groove and a flat centre, as on a turned checker.
            float k = 1.0f;
            k -= 0.28f * (1.0f - glm::smoothstep(0.0f, 0.03f, std::abs(d - 0.78f)));
            k -= 0.16f * (1.0f - glm::smoothstep(0.0f, 0.02f, std::abs(d - 0.55f)));
            k += 0.07f * glm::smoothstep(0.82f, 0.9f, d);
            // Fine turning marks, about 14 waves from centre to edge since 90 / 2π is 14.3.
            k += 0.03f * std::sin(d * 90.0f);
            Put(*img, x, y, color * k);
        }
    }
    img->MarkChanged();
    return img;
}

}  // namespace testboard
