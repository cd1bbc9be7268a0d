/*
 * Paints the menu's small pictures in code and hands them out as shared sprites. The picture
 * functions keep their sprites in function-local statics, so the first call makes one and later
 * calls return the same reference; DieFace does this with one slot per value. A painter creates a
 * Raster and lays shapes on it with Fill, where a shape is a function giving a signed distance,
 * negative inside, and the colour is fixed or computed per point. Shapes are layered in code
 * order, shadows first and details last, so moving a Fill changes what covers what. Coordinates
 * are raster pixels with y growing downwards.
 */
#include "content/menus/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include <glm/geometric.hpp>

#include "content/ui/Raster.h"
#include "content/ui/UiArt.h"

namespace menus::art {

using content::ui::Circle;
using content::ui::Hex;
using content::ui::Mix;
using content::ui::Noise;
using content::ui::Raster;
using content::ui::Ring;
using content::ui::RoundedBox;
using content::ui::Segment;
using platform::ui::SpriteRef;

namespace {

SpriteRef Make(const char* name, std::function<Raster()> paint) {
    return content::ui::PaintedSprite(name, std::move(paint));
}

// A triangle from three corners, as a signed distance (negative inside).
float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Gives the signed distance from p to the endless line through u and v; which side counts as
    // negative depends on the direction of travel. The two corners must differ, since a
    // zero-length edge cannot be normalised.
    auto edge = [&](glm::vec2 u, glm::vec2 v) {
        const glm::vec2 e = v - u;
        const glm::vec2 n = glm::normalize(glm::vec2(e.y, -e.x));
        return glm::dot(p - u, n);
    };
    // Winding-independent: the largest of the three edge distances, with the sign made
    // negative inside for either orientation.
    const float d1 = edge(a, b), d2 = edge(b, c), d3 = edge(c, a);
    // Take corners (64,20), (64,76), (26,48) and the point (50,48): the edge distances are about
    // -14, -14.2 and -14.2, so inward is -14 and outward is 14.2. Listing the corners the other
    // way round flips every sign and swaps the two results, and the minimum stays -14.
    const float inward = std::max({d1, d2, d3});
    const float outward = std::max({-d1, -d2, -d3});
    // No point lies beyond all three sides at once, so outside the triangle both values are
    // positive and the minimum keeps the right sign. Far outside it can be less than the real
    // distance, so grow the shape only by amounts well below its inner radius.
    return std::min(inward, outward);
}

const glm::vec4 kIcon = Hex("F6EBD0");

}  // namespace

SpriteRef Backdrop() {
    static SpriteRef s = Make("MenuBackdrop", [] {
        const int w = 320, h = 180;
        Raster r(w, h);
        const glm::vec2 c(w / 2.0f, h / 2.0f);
        r.Fill([](glm::vec2) { return -1.0f; },
               [&](glm::vec2 p) {
                   // Distance from the centre in units of 198.4 by 126 pixels. A corner gives
                   // about (0.81, 0.71), whose length 1.08 is clamped to 1 and so is pure walnut,
                   // while the middle of a side edge gives 0.81 and, after the 1.8 power, about 68
                   // % walnut.
                   const glm::vec2 d = (p - c) / glm::vec2(w * 0.62f, h * 0.70f);
                   const float fall = std::clamp(glm::length(d), 0.0f, 1.0f);
                   const float mottle = Noise(p * 0.08f, 5) * 0.06f;
                   // The factors 0.06 and 6 multiply to 0.36, so a noise value of 0.5 moves the
                   // felt 18 % of the way to the darker green.
                   const glm::vec4 felt = Mix(Hex("2F7A4D"), Hex("1F5A37"), mottle * 6.0f);
                   return Mix(felt, Hex("1B0F07"), std::pow(fall, 1.8f));
               });
        return r;
    });
    return s;
}

SpriteRef CircleButton() {
    static SpriteRef s = Make("CircleButton", [] {
        const int n = 200;
        const glm::vec2 c(n / 2.0f);
        Raster r(n, n);
        r.Fill([&](glm::vec2 p) { return Circle(p, c + glm::vec2(0, 4), 94.0f); },
               glm::vec4(0, 0, 0, 0.35f));
        // Only a ring 12 pixels wide stays visible of this disc, because the walnut disc of radius
        // 80 is painted over it next.
        r.Fill([&](glm::vec2 p) { return Circle(p, c, 92.0f); },
               [&](glm::vec2 p) { return Mix(Hex("F2D98C"), Hex("7E5E22"), p.y / n); });
        r.Fill([&](glm::vec2 p) { return Circle(p, c, 80.0f); },
               [&](glm::vec2 p) { return Mix(Hex("7A4A28"), Hex("3E2211"), p.y / n); });
        return r;
    });
    return s;
}

SpriteRef GearIcon() {
    static SpriteRef s = Make("GearIcon", [] {
        const int n = 128;
        const glm::vec2 c(n / 2.0f);
        Raster r(n, n);
        r.Fill(
            [&](glm::vec2 p) {
                const glm::vec2 d = p - c;
                // The cosine of eight times the angle peaks eight times per turn. Multiplying by 3
                // before clamping flattens tips and gaps and steepens the flanks, so the rim runs
                // between radius 29 and 47.
                const float a = std::atan2(d.y, d.x);
                // Eight teeth on a ring.
                const float teeth =
                    38.0f + 9.0f * std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f);
                const float outer = glm::length(d) - teeth;
                const float hole = 16.0f - glm::length(d);
                // The maximum of two distances keeps only what is inside both, here inside the rim
                // and outside the hole. At radius 10 the hole term is 6, which is positive, so the
                // point stays empty.
                return std::max(outer, hole);
            },
            kIcon);
        return r;
    });
    return s;
}

SpriteRef InfoIcon() {
    static SpriteRef s = Make("InfoIcon", [] {
        const int n = 128;
        Raster r(n, n);
        r.Fill([](glm::vec2 p) { return Circle(p, {64, 30}, 11.0f); }, kIcon);
        r.Fill([](glm::vec2 p) { return Segment(p, {64, 56}, {64, 100}, 10.0f); }, kIcon);
        r.Fill([](glm::vec2 p) { return Segment(p, {52, 56}, {64, 56}, 6.0f); }, kIcon);
        r.Fill([](glm::vec2 p) { return Segment(p, {50, 102}, {78, 102}, 6.0f); }, kIcon);
        return r;
    });
    return s;
}

SpriteRef BackIcon() {
    static SpriteRef s = Make("BackIcon", [] {
        const int n = 128;
        Raster r(n, n);
        // All three strokes start at (40, 64), the arrow's tip, so moving the tip means changing
        // each of them.
        r.Fill([](glm::vec2 p) { return Segment(p, {40, 64}, {96, 64}, 9.0f); }, kIcon);
        r.Fill([](glm::vec2 p) { return Segment(p, {40, 64}, {66, 38}, 9.0f); }, kIcon);
        r.Fill([](glm::vec2 p) { return Segment(p, {40, 64}, {66, 90}, 9.0f); }, kIcon);
        return r;
    });
    return s;
}

SpriteRef LockIcon() {
    static SpriteRef s = Make("LockIcon", [] {
        const int n = 128;
        Raster r(n, n);
        const glm::vec4 shadow(0, 0, 0, 0.45f);
        r.Fill([](glm::vec2 p) { return Ring(p, {64, 52}, 24.0f, 7.0f); }, shadow);
        r.Fill([](glm::vec2 p) { return RoundedBox(p, {64, 82}, {38, 28}, 7.0f) - 3.0f; }, shadow);
        r.Fill(
            [](glm::vec2 p) {
                // A constant positive distance counts as outside, which cuts the ring off below y
                // = 60. The cut end is hidden by the body, whose top edge is at 80 - 24 = 56.
                return p.y > 60.0f ? 1.0f : Ring(p, {64, 50}, 22.0f, 5.0f);
            },
            Hex("E2BE62"));
        r.Fill(
            [](glm::vec2 p) {
                return RoundedBox(p, {64, 80}, {34, 24}, 6.0f);
            },
            [](glm::vec2 p) { return Mix(Hex("F2D98C"), Hex("9C7630"), (p.y - 56) / 48); });
        // The keyhole is a disc with a short stroke below it, painted after the body so that it
        // shows on top.
        r.Fill([](glm::vec2 p) { return Circle(p, {64, 76}, 6.0f); }, Hex("3E2211"));
        r.Fill([](glm::vec2 p) { return Segment(p, {64, 78}, {64, 92}, 3.0f); }, Hex("3E2211"));
        return r;
    });
    return s;
}

SpriteRef CheckIcon() {
    static SpriteRef s = Make("CheckIcon", [] {
        const int n = 96;
        Raster r(n, n);
        r.Fill([](glm::vec2 p) { return Circle(p, {48, 48}, 44.0f); }, Hex("2E7D4F"));
        r.Fill([](glm::vec2 p) { return Ring(p, {48, 48}, 42.0f, 3.0f); }, Hex("E2BE62"));
        r.Fill([](glm::vec2 p) { return Segment(p, {28, 50}, {42, 64}, 6.0f); }, kIcon);
        r.Fill([](glm::vec2 p) { return Segment(p, {42, 64}, {68, 34}, 6.0f); }, kIcon);
        return r;
    });
    return s;
}

namespace {

// A die's ivory body and its shadow, on a 128-pixel square.
void PaintDieBody(Raster& r) {
    // The shadow goes first and sits 4 pixels lower than the body, so only its lower rim shows.
    // The body is centred on (64, 62), not on the middle of the raster, and the pip positions
    // follow that centre.
    r.Fill(
        [](glm::vec2 p) {
            return RoundedBox(p, {64, 66}, {46, 46}, 14.0f);
        },
        glm::vec4(0, 0, 0, 0.35f));
    r.Fill(
        [](glm::vec2 p) {
            return RoundedBox(p, {64, 62}, {44, 44}, 13.0f);
        },
        [](glm::vec2 p) { return Mix(Hex("FFFFFF"), Hex("D8CDB4"), p.y / 128.0f); });
}

}  // namespace

SpriteRef DieIcon() {
    static SpriteRef s = Make("DieIcon", [] {
        Raster r(128, 128);
        PaintDieBody(r);
        const glm::vec2 pips[] = {{42, 40}, {86, 40}, {64, 62}, {42, 84}, {86, 84}};
        for (glm::vec2 pip : pips)
            r.Fill([pip](glm::vec2 p) { return Circle(p, pip, 8.0f); }, Hex("2B1A0E"));
        return r;
    });
    return s;
}

SpriteRef DieFace(int value) {
    static std::array<SpriteRef, 7> faces;
    // Values outside 1 to 6 give a null sprite; the check also keeps the index within both the
    // cache and the layout table.
    if (value < 1 || value > 6) return nullptr;
    SpriteRef& s = faces[static_cast<std::size_t>(value)];
    if (s) return s;
    s = Make("DieFace", [value] {
        Raster r(128, 128);
        PaintDieBody(r);
        // Pip places on a 3 x 3 grid, row by row.
        static const char* const layouts[7] = {"",          "....o....", "o.......o", "o...o...o",
                                               "o.o...o.o", "o.o.o.o.o", "o.oo.oo.o"};
        // Cell i lies in column i % 3 and row i / 3, 24 pixels apart. For a two, i = 0 gives the
        // pip (40, 38) and i = 8 gives (88, 86), symmetrical about the body's centre (64, 62).
        for (int i = 0; i < 9; ++i) {
            if (layouts[value][i] != 'o') continue;
            const glm::vec2 pip{40.0f + 24.0f * static_cast<float>(i % 3),
                                38.0f + 24.0f * static_cast<float>(i / 3)};
            r.Fill([pip](glm::vec2 p) { return Circle(p, pip, 8.0f); }, Hex("2B1A0E"));
        }
        return r;
    });
    return s;
}

SpriteRef StrikeIcon() {
    static SpriteRef s = Make("StrikeIcon", [] {
        const int n = 128;
        Raster r(n, n);
        r.Fill([](glm::vec2 p) { return Segment(p, {22, 106}, {106, 22}, 9.0f); }, Hex("B3362A"));
        return r;
    });
    return s;
}

SpriteRef CupIcon() {
    static SpriteRef s = Make("CupIcon", [] {
        const int n = 96;
        Raster r(n, n);
        const glm::vec4 brass = Hex("E2BE62");
        // Handles, the bowl (the lower half of a disc) and its rim.
        r.Fill([](glm::vec2 p) { return Ring(p, {24, 36}, 10.0f, 3.5f); }, brass);
        r.Fill([](glm::vec2 p) { return Ring(p, {72, 36}, 10.0f, 3.5f); }, brass);
        r.Fill(
            [](glm::vec2 p) {
                // The second term is positive above y = 26, so the upper half of the disc drops
                // out and the bowl spans y 26 to 52.
                return std::max(Circle(p, {48, 26}, 26.0f), 26.0f - p.y);
            },
            brass);
        r.Fill([](glm::vec2 p) { return RoundedBox(p, {48, 26}, {27, 4}, 1.0f); }, brass);
        r.Fill([](glm::vec2 p) { return Segment(p, {48, 54}, {48, 72}, 5.0f); }, brass);
        r.Fill([](glm::vec2 p) { return RoundedBox(p, {48, 80}, {20, 6}, 3.0f); }, brass);
        return r;
    });
    return s;
}

SpriteRef BoardIcon() {
    static SpriteRef s = Make("BoardIcon", [] {
        const int n = 96;
        Raster r(n, n);
        r.Fill([](glm::vec2 p) { return RoundedBox(p, {48, 48}, {40, 32}, 6.0f); }, Hex("7A4A28"));
        r.Fill([](glm::vec2 p) { return RoundedBox(p, {48, 48}, {34, 26}, 3.0f); }, Hex("2E7D4F"));
        // Six columns, 12 pixels apart, run from x = 18 to 78. The upper and lower triangles of a
        // column take opposite colours, and neighbouring columns alternate.
        for (int i = 0; i < 6; ++i) {
            const float x = 18.0f + 12.0f * static_cast<float>(i);
            const glm::vec4 colour = i % 2 ? Hex("F6EBD0") : Hex("B3362A");
            r.Fill(
                [x](glm::vec2 p) {
                    return Triangle(p, {x - 5, 22}, {x + 5, 22}, {x, 44});
                },
                colour);
            r.Fill(
                [x](glm::vec2 p) {
                    return Triangle(p, {x - 5, 74}, {x + 5, 74}, {x, 52});
                },
                i % 2 ? Hex("B3362A") : Hex("F6EBD0"));
        }
        return r;
    });
    return s;
}

SpriteRef ArrowIcon(bool right) {
    static SpriteRef left = Make("ArrowLeft", [] {
        Raster r(96, 96);
        r.Fill(
            [](glm::vec2 p) {
                // Subtracting 2 moves each side outwards by 2 pixels, which enlarges the arrow
                // without rounding its corners.
                return Triangle(p, {64, 20}, {64, 76}, {26, 48}) - 2.0f;
            },
            Hex("E2BE62"));
        return r;
    });
    // Both arrows are set up on the first call, whichever direction is asked for.
    static SpriteRef rightArrow = Make("ArrowRight", [] {
        Raster r(96, 96);
        r.Fill(
            [](glm::vec2 p) {
                return Triangle(p, {32, 20}, {32, 76}, {70, 48}) - 2.0f;
            },
            Hex("E2BE62"));
        return r;
    });
    return right ? rightArrow : left;
}

}  // namespace menus::art
