/*
 * Paints the menu's sprites in code. Each sprite function passes a name and a painting routine to
 * Make on its first call and keeps the result in a function-local static, so later calls return
 * the same reference. A routine fills shapes into a Raster from back to front; a shape is a
 * distance function, negative inside, paired with a colour or a colour per pixel. Picture y grows
 * downwards. ChestFrames differs in keeping a list, whose later frames are painted on demand.
 */
#include "content/menus/ProgressionArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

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
using platform::ui::Sprite;
using platform::ui::SpriteRef;

namespace {

SpriteRef Make(std::string name, std::function<Raster()> paint) {
    return content::ui::PaintedSprite(std::move(name), std::move(paint));
}

// The clamp lets callers pass a gradient position that runs past the shape. The two halves share
// the middle colour at 0.45, so there is no seam; t = 0.725 gives (0.725 - 0.45) / 0.55 = 0.5,
// halfway from middle to dark.
glm::vec4 BrassAt(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t < 0.45f ? Mix(Hex("F2D98C"), Hex("C9A14A"), t / 0.45f)
                     : Mix(Hex("C9A14A"), Hex("7E5E22"), (t - 0.45f) / 0.55f);
}

// Everywhere: for shapes painted by alpha alone.
float All(glm::vec2) {
    return -1.0f;
}

// A four-pointed star of radius `r` at `c`, as an alpha: bright at the middle, thin points.
float StarAlpha(glm::vec2 p, glm::vec2 c, float r) {
    const glm::vec2 d = glm::abs(p - c) / r;
    // Square roots pull the outline in between the axes: the sum reaches 1 at (1, 0) on an axis
    // but already at (0.25, 0.25) on the diagonal, which makes the thin points. Taking abs above
    // folds the four quadrants into one and keeps pow from a negative base.
    const float astroid = std::pow(d.x, 0.5f) + std::pow(d.y, 0.5f);
    const float body = std::clamp(1.0f - astroid, 0.0f, 1.0f);
    const float core = std::clamp(1.0f - glm::length(d) * 2.5f, 0.0f, 1.0f);
    return std::clamp(body * 1.6f + core, 0.0f, 1.0f);
}

// The on-demand frames state their size before DrawChest has run, so both use this one constant.
constexpr int kChestSize = 256;

// The chest at opening `t` (0 closed, 1 open).
Raster DrawChest(float t) {
    Raster r(kChestSize, kChestSize);
    const glm::vec4 dark = Hex("3E2211"), wood = Hex("7A4A28"), light = Hex("9C6438");
    auto woodAt = [&](glm::vec2 p) {
        // Noise is sampled far more slowly along x than along y, which stretches it into grain
        // lines running sideways. The darkening after it starts at y = 120 and stops at half
        // strength at y = 190.
        const float grain = Noise({p.x * 0.03f, p.y * 0.4f}, 21) * 0.7f;
        return Mix(Mix(wood, light, grain), dark, std::clamp((p.y - 120.0f) / 140.0f, 0.0f, 0.5f));
    };
    // Shadow, body, its brass bands and the rim.
    r.Fill(
        [](glm::vec2 p) {
            return RoundedBox(p, {128, 226}, {104, 10}, 10.0f);
        },
        glm::vec4(0, 0, 0, 0.35f));
    r.Fill([](glm::vec2 p) { return RoundedBox(p, {128, 172}, {96, 52}, 10.0f); }, woodAt);
    for (float x : {62.0f, 194.0f})
        r.Fill(
            [x](glm::vec2 p) {
                return RoundedBox(p, {x, 172}, {9, 52}, 3.0f);
            },
            [](glm::vec2 p) { return BrassAt((p.y - 120.0f) / 104.0f); });
    // The open mouth: dark inside with the treasure's glow rising as the lid lifts.
    if (t > 0.0f) {
        const float h = 4.0f + 18.0f * t;
        r.Fill([h](glm::vec2 p) { return RoundedBox(p, {128, 122}, {92, h}, h); }, dark);
        r.Fill(
            [h](glm::vec2 p) {
                return RoundedBox(p, {128, 124}, {80, h * 0.7f}, h * 0.7f);
            },
            [t](glm::vec2 p) {
                const float fall = std::clamp(std::abs(p.x - 128.0f) / 80.0f, 0.0f, 1.0f);
                return glm::vec4(glm::vec3(Hex("FFE7A0")), t * (1.0f - fall * fall));
            });
    }
    r.Fill(
        [](glm::vec2 p) {
            return RoundedBox(p, {128, 124}, {98, 5}, 3.0f);
        },
        [](glm::vec2 p) { return BrassAt((p.y - 119.0f) / 10.0f); });
    // The lid turns on its hinge along the chest's back edge: closed, its front face comes down
    // to the rim; open, it stands up from the back edge of the mouth (a little over it, as the
    // hinge does), its darker inside showing.
    const float top = 58.0f - 44.0f * t;
    const float bottom = 120.0f - 20.0f * t;
    // The lid spans y 58 to 120 when closed and 14 to 100 when open. Its box, bands and brass
    // gradient all derive from top and half, so they move as one.
    const float half = std::max(4.0f, (bottom - top) / 2.0f);
    const glm::vec2 centre(128.0f, top + half);
    const glm::vec4 lidTint = Mix(glm::vec4(1.0f), Hex("6A5040"), t);
    r.Fill(
        [&](glm::vec2 p) {
            return RoundedBox(p, centre, {98, half}, std::min(half, 26.0f));
        },
        [&](glm::vec2 p) { return woodAt(p) * lidTint; });
    for (float x : {62.0f, 194.0f})
        r.Fill(
            [&, x](glm::vec2 p) {
                return RoundedBox(p, {x, centre.y}, {9, half}, 3.0f);
            },
            [&](glm::vec2 p) { return BrassAt((p.y - top) / (2.0f * half)) * lidTint; });
    // The lock plate, on the lid's edge while closed.
    const float lockY = 120.0f - 6.0f * (1.0f - t) + 14.0f * t;
    // lockY works out to 114 + 20 t, so the plate slides from the lid's edge down onto the body.
    // It is painted after both, otherwise the lid would cover it.
    r.Fill(
        [lockY](glm::vec2 p) {
            return RoundedBox(p, {128, lockY}, {16, 20}, 5.0f);
        },
        [lockY](glm::vec2 p) { return BrassAt((p.y - lockY + 20.0f) / 40.0f); });
    r.Fill([lockY](glm::vec2 p) { return Circle(p, {128, lockY - 3}, 4.5f); }, dark);
    r.Fill(
        [lockY](glm::vec2 p) {
            return Segment(p, {128, lockY - 2}, {128, lockY + 9}, 2.2f);
        },
        dark);
    return r;
}

}  // namespace

namespace {

// The key with its bow at `bow` and its shaft along `dir` (a unit axis), its teeth to the side
// `side`.
Raster DrawKey(glm::vec2 bow, glm::vec2 dir, glm::vec2 side) {
    Raster r(128, 128);
    // Maps key coordinates into the picture, so one set of lengths serves both orientations. For
    // KeyIcon, at(60, 22) is (36 + 60, 62 + 22) = (96, 84), the end of the first tooth.
    auto at = [&](float along, float across) { return bow + dir * along + side * across; };
    const glm::vec4 shadow(0, 0, 0, 0.35f);
    const glm::vec2 drop(2, 4);
    r.Fill([&](glm::vec2 p) { return Ring(p - drop, bow, 20.0f, 9.0f); }, shadow);
    r.Fill([&](glm::vec2 p) { return Segment(p - drop, at(20, 0), at(76, 0), 7.0f); }, shadow);
    auto brass = [](glm::vec2 p) { return BrassAt((p.y - 20.0f) / 90.0f); };
    r.Fill([&](glm::vec2 p) { return Ring(p, bow, 20.0f, 8.0f); }, brass);
    r.Fill([&](glm::vec2 p) { return Segment(p, at(20, 0), at(76, 0), 6.0f); }, brass);
    r.Fill([&](glm::vec2 p) { return Segment(p, at(60, 0), at(60, 22), 5.5f); }, brass);
    r.Fill([&](glm::vec2 p) { return Segment(p, at(72, 0), at(72, 16), 5.5f); }, brass);
    return r;
}

}  // namespace

SpriteRef KeyIcon() {
    static SpriteRef s = Make("KeyIcon", [] { return DrawKey({36, 62}, {1, 0}, {0, 1}); });
    return s;
}

SpriteRef KeyDownIcon() {
    static SpriteRef s = Make("KeyDownIcon", [] { return DrawKey({64, 30}, {0, 1}, {1, 0}); });
    return s;
}

SpriteRef StarIcon() {
    static SpriteRef s = Make("StarIcon", [] {
        const int n = 160;
        Raster r(n, n);
        auto star = [](glm::vec2 p, glm::vec2 c, float radius) {
            const glm::vec2 d = p - c;
            // The angle is measured from straight up, since y grows downwards; cos(2.5 a) squared
            // peaks each 72 degrees, giving five points with one upright. The edge runs from the
            // full radius at a tip to 0.52 of it between tips.
            const float a = std::atan2(d.x, -d.y);
            const float spikes = std::pow(std::abs(std::cos(a * 2.5f)), 2.0f);
            return glm::length(d) - radius * (0.52f + 0.48f * spikes);
        };
        r.Fill([&](glm::vec2 p) { return star(p, {80, 86}, 74.0f); }, glm::vec4(0, 0, 0, 0.35f));
        r.Fill(
            [&](glm::vec2 p) {
                return star(p, {80, 82}, 72.0f);
            },
            [](glm::vec2 p) { return BrassAt(p.y / 160.0f); });
        r.Fill(
            [&](glm::vec2 p) {
                return star(p, {80, 82}, 60.0f);
            },
            [](glm::vec2 p) { return Mix(Hex("F7E4A6"), Hex("C9A14A"), p.y / 160.0f); });
        return r;
    });
    return s;
}

SpriteRef TodayIcon() {
    static SpriteRef s = Make("TodayIcon", [] {
        Raster r(96, 96);
        r.Fill([](glm::vec2 p) { return RoundedBox(p, {48, 54}, {36, 34}, 8.0f); }, Hex("F6EBD0"));
        r.Fill(
            [](glm::vec2 p) {
                // The larger of two distances is negative only where both are, so this keeps the
                // part of the page above y = 38: a band 18 pixels high with the page's own rounded
                // corners.
                return std::max(RoundedBox(p, {48, 54}, {36, 34}, 8.0f), p.y - 38.0f);
            },
            Hex("B3362A"));
        for (float x : {32.0f, 64.0f})
            r.Fill([x](glm::vec2 p) { return Segment(p, {x, 14}, {x, 28}, 4.0f); }, Hex("E2BE62"));
        for (int i = 0; i < 6; ++i) {
            const glm::vec2 c(28.0f + 20.0f * static_cast<float>(i % 3),
                              52.0f + 16.0f * static_cast<float>(i / 3));
            r.Fill([c](glm::vec2 p) { return RoundedBox(p, c, {5, 4}, 1.5f); }, Hex("2B1A0E"));
        }
        return r;
    });
    return s;
}

const std::vector<SpriteRef>& ChestFrames() {
    static const std::vector<SpriteRef> frames = [] {
        constexpr int kFrames = 9;
        std::vector<SpriteRef> list;
        for (int i = 0; i < kFrames; ++i) {
            const float t = static_cast<float>(i) / (kFrames - 1);
            // Eased: the lid jumps free, then swings slower to its stop.
            const float eased = 1.0f - (1.0f - t) * (1.0f - t);
            // eased is captured by value because a deferred frame runs paint long after this loop
            // step has ended. Frame 4 has t = 0.5 and eased = 0.75; the ends stay exactly 0 and 1.
            auto paint = [eased] { return DrawChest(eased); };
            // The closed chest shows in the menu; the opening frames only while a chest opens,
            // which most runs never see, so they are painted when first drawn.
            list.push_back(i == 0 ? Make("Chest0", paint)
                                  : Sprite::PaintedOnDemand("Chest" + std::to_string(i), kChestSize,
                                                            kChestSize,
                                                            [paint] { return paint().ToRGBA8(); }));
        }
        return list;
    }();
    return frames;
}

SpriteRef LightBeam() {
    static SpriteRef s = Make("LightBeam", [] {
        const int w = 256, h = 512;
        Raster r(w, h);
        r.Fill(All, [&](glm::vec2 p) {
            const float up = 1.0f - p.y / h;  // 0 at the bottom edge, 1 at the top
            const float halfWidth = 26.0f + 100.0f * up;
            const float across = std::clamp(std::abs(p.x - w / 2.0f) / halfWidth, 0.0f, 1.0f);
            // Three fades multiply: towards the sides, towards the top, and over the top 12 rows.
            // Clamping across keeps the base of pow from going negative outside the cone, where a
            // fractional power would give NaN.
            const float a = std::pow(1.0f - across, 1.6f) * std::pow(1.0f - up, 0.8f) *
                            std::clamp(p.y / 12.0f, 0.0f, 1.0f);
            return glm::vec4(glm::vec3(Mix(Hex("FFF6D8"), Hex("FFD36A"), up)), a * 0.9f);
        });
        return r;
    });
    return s;
}

SpriteRef Glow() {
    static SpriteRef s = Make("Glow", [] {
        const int n = 256;
        Raster r(n, n);
        r.Fill(All, [&](glm::vec2 p) {
            // Corners lie beyond the radius; the clamp makes them fully clear and keeps pow's base
            // at zero or more.
            const float d =
                std::clamp(glm::length(p - glm::vec2(n / 2.0f)) / (n / 2.0f), 0.0f, 1.0f);
            return glm::vec4(glm::vec3(Hex("FFE49A")), std::pow(1.0f - d, 2.2f));
        });
        return r;
    });
    return s;
}

SpriteRef Rays() {
    static SpriteRef s = Make("Rays", [] {
        const int n = 512;
        Raster r(n, n);
        const glm::vec2 c(n / 2.0f);
        r.Fill(All, [&](glm::vec2 p) {
            const glm::vec2 d = p - c;
            const float dist = glm::length(d) / (n / 2.0f);
            const float a = std::atan2(d.y, d.x);
            // The peaks come each 45 degrees. The negative half is cut to 0 first, as an even
            // power would turn it into a second set of rays. The inner fade, over the first fifth
            // of the radius, keeps the rays from merging into a blob at the middle.
            const float ray = std::pow(std::max(0.0f, std::cos(a * 8.0f)), 6.0f);
            const float fall = std::clamp(1.0f - dist, 0.0f, 1.0f);
            const float inner = std::clamp(dist * 5.0f, 0.0f, 1.0f);
            return glm::vec4(glm::vec3(Hex("FFE7A0")), ray * fall * inner * 0.8f);
        });
        return r;
    });
    return s;
}

SpriteRef Spark() {
    static SpriteRef s = Make("Spark", [] {
        Raster r(64, 64);
        r.Fill(All, [](glm::vec2 p) {
            return glm::vec4(glm::vec3(Hex("FFF6D8")), StarAlpha(p, {32, 32}, 30.0f));
        });
        return r;
    });
    return s;
}

}  // namespace menus::art
