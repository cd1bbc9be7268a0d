#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "tools/spritegen/Art.h"

namespace spritegen {

using content::ui::Circle;
using content::ui::Hex;
using content::ui::Mix;
using content::ui::Raster;
using content::ui::Ring;
using content::ui::RoundedBox;
using content::ui::Segment;

namespace {

glm::vec4 Hsv(float h, float s, float v) {
    h = std::fmod(h, 1.0f) * 6.0f;
    const float c = v * s, x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f)), m = v - c;
    glm::vec3 rgb = h < 1   ? glm::vec3(c, x, 0)
                    : h < 2 ? glm::vec3(x, c, 0)
                    : h < 3 ? glm::vec3(0, c, x)
                    : h < 4 ? glm::vec3(0, x, c)
                    : h < 5 ? glm::vec3(x, 0, c)
                            : glm::vec3(c, 0, x);
    return glm::vec4(rgb + glm::vec3(m), 1.0f);
}

}  // namespace

Raster DrawAvatar(int id) {
    const std::array<const char*, 5> skins = {"F2D0B0", "E0AC84", "C68A5E", "8D5A3B", "5E3A24"};
    const std::array<const char*, 6> hairs = {"2B1A0E", "5A3820", "A0673A",
                                              "D9B26A", "8A8A8A", "B0412A"};
    // Spread the variations so that neighbouring ids differ in every feature.
    const int n = id - 1;
    const glm::vec4 skin = Hex(skins[static_cast<std::size_t>((n * 3) % 5)]);
    const glm::vec4 hair = Hex(hairs[static_cast<std::size_t>((n * 5 + n / 6) % 6)]);
    const int style = (n * 7 + n / 4) % 5;
    const bool glasses = (n % 7) == 3 || (n % 11) == 5;
    const float hue = std::fmod(static_cast<float>(n) * 0.618034f, 1.0f);
    const glm::vec4 back = Hsv(hue, 0.45f, 0.55f), backLight = Hsv(hue, 0.30f, 0.80f);
    const glm::vec4 shirt = Hsv(std::fmod(hue + 0.5f, 1.0f), 0.55f, 0.60f);

    Raster r(kSize, kSize);
    const glm::vec2 c(kSize / 2.0f);
    const float disc = kSize / 2.0f - 10.0f;
    auto clip = [&](float d, glm::vec2 p) { return std::max(d, Circle(p, c, disc - 4.0f)); };
    // Brass rim and background.
    r.Fill([&](glm::vec2 p) { return Circle(p, c, disc + 6.0f); },
           [&](glm::vec2 p) {
               return Mix(Hex("F2D98C"), Hex("7E5E22"), std::clamp(p.y / kSize, 0.0f, 1.0f));
           });
    r.Fill([&](glm::vec2 p) { return Circle(p, c, disc - 4.0f); },
           [&](glm::vec2 p) {
               return Mix(backLight, back,
                          std::clamp(glm::length(p - c + glm::vec2(30, 40)) / 200.0f, 0.0f, 1.0f));
           });
    const glm::vec2 head = c + glm::vec2(0, -14);
    const float hr = 54.0f;
    // Long hair behind the head.
    if (style == 2) {
        r.Fill(
            [&](glm::vec2 p) {
                return clip(RoundedBox(p, head + glm::vec2(0, 30), {hr + 12, hr + 26}, 50), p);
            },
            hair);
    }
    // Shoulders and neck.
    r.Fill(
        [&](glm::vec2 p) {
            return clip(RoundedBox(p, c + glm::vec2(0, 118), {92, 62}, 56), p);
        },
        shirt);
    r.Fill(
        [&](glm::vec2 p) {
            return clip(RoundedBox(p, head + glm::vec2(0, 60), {20, 24}, 8), p);
        },
        Mix(skin, Hex("000000"), 0.12f));
    // Head with ears.
    r.Fill(
        [&](glm::vec2 p) {
            return std::min(Circle(p, head + glm::vec2(-hr, 6), 12),
                            Circle(p, head + glm::vec2(hr, 6), 12));
        },
        Mix(skin, Hex("000000"), 0.08f));
    r.Fill([&](glm::vec2 p) { return Circle(p, head, hr); }, skin);
    // Hair on top.
    switch (style) {
        case 0:  // short
            r.Fill(
                [&](glm::vec2 p) { return std::max(Circle(p, head, hr + 4), p.y - (head.y - 18)); },
                hair);
            break;
        case 1:  // cap
            r.Fill(
                [&](glm::vec2 p) { return std::max(Circle(p, head, hr + 6), p.y - (head.y - 12)); },
                shirt);
            r.Fill(
                [&](glm::vec2 p) {
                    return RoundedBox(p, head + glm::vec2(24, -12), {44, 7}, 6);
                },
                Mix(shirt, Hex("000000"), 0.3f));
            break;
        case 2:  // long, with a fringe
            r.Fill(
                [&](glm::vec2 p) { return std::max(Circle(p, head, hr + 3), p.y - (head.y - 22)); },
                hair);
            break;
        case 3:  // bun
            r.Fill(
                [&](glm::vec2 p) {
                    return std::min(Circle(p, head + glm::vec2(0, -hr - 8), 22),
                                    std::max(Circle(p, head, hr + 3), p.y - (head.y - 26)));
                },
                hair);
            break;
        default:  // bald with a beard
            r.Fill(
                [&](glm::vec2 p) {
                    return std::max(Circle(p, head, hr + 2), -(p.y - (head.y + 18)));
                },
                hair);
            r.Fill([&](glm::vec2 p) { return Circle(p, head + glm::vec2(0, 4), hr - 12); }, skin);
            break;
    }
    // Eyes, cheeks and a smile.
    for (float side : {-1.0f, 1.0f}) {
        r.Fill([&](glm::vec2 p) { return Circle(p, head + glm::vec2(side * 19, 0), 6.5f); },
               Hex("2B1A0E"));
        r.Fill([&](glm::vec2 p) { return Circle(p, head + glm::vec2(side * 17, -2), 2.0f); },
               glm::vec4(1, 1, 1, 0.9f));
        r.Fill([&](glm::vec2 p) { return Circle(p, head + glm::vec2(side * 30, 18), 9.0f); },
               glm::vec4(0.9f, 0.3f, 0.3f, 0.18f));
    }
    r.Fill(
        [&](glm::vec2 p) {
            return std::max(Ring(p, head + glm::vec2(0, 12), 18.0f, 2.6f), -(p.y - (head.y + 20)));
        },
        Hex("6A2A1A"));
    if (glasses) {
        for (float side : {-1.0f, 1.0f})
            r.Fill(
                [&](glm::vec2 p) { return Ring(p, head + glm::vec2(side * 19, 0), 13.0f, 2.2f); },
                Hex("1A1A1A"));
        r.Fill(
            [&](glm::vec2 p) {
                return Segment(p, head + glm::vec2(-6, -2), head + glm::vec2(6, -2), 2.0f);
            },
            Hex("1A1A1A"));
    }
    return r;
}

}  // namespace spritegen
