/*
 * Paints the game's pictures in code and wraps them in materials, along with the checker mesh that
 * fits them. The painters walk a picture texel by texel, work out a colour in floats from
 * distances and seeded noise, and store it as bytes through Put; the same arguments give the same
 * picture. FieldImage and CheckerMaterial keep what they have drawn in function-local maps and
 * share it between callers, while the other painters draw afresh on each call. Those maps have no
 * lock, so calls into them must not overlap between threads. CheckerMaterial's picture lines up
 * with the checker through CheckerMesh's texture coordinates.
 */
#include "content/game/Looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "content/ui/CheckerArt.h"
#include "content/ui/Raster.h"
#include "platform/render/Mesh.h"

namespace singleplayer {
namespace {

using platform::render::Image;
using platform::render::Material;

// Texels across a checker top: enough for the rosette at the board's usual distance.
constexpr int kCheckerTexture = 128;

// The clamp comes before the cast because shading can push a channel past 1, and converting an
// out-of-range float to a byte is undefined. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128, and 1.0 gives 255.5, cut to 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void Put(Image& img, int x, int y, const glm::vec3& c, float a = 1.0f) {
    std::uint8_t* p = img.Pixel(x, y);
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(a);
}

// A cheap, repeatable value noise.
float Hash(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so negative lattice coordinates are fine here;
    // signed multiplication could overflow.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 16 bits, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Blends the hashes of the four surrounding lattice corners. floor, unlike a plain cast, keeps the
// fraction within 0 to 1 for negative input, which FieldImage passes: x = -0.25 gives cell -1 and
// fraction 0.75.
float Noise(float x, float y, unsigned seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    // The blend weights flatten out at both ends of a cell, so the lattice leaves no visible
    // creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    const float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Value noise that repeats every `period` lattice cells in x and y, for pictures that tile.
float TiledNoise(float x, float y, int periodX, int periodY, unsigned seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // The second modulo brings negative indices into range: with period 4, -1 % 4 is -1, plus 4 is
    // 3. A picture closes on itself when its coordinates span exactly one period, as u * 4 does
    // with period 4.
    auto h = [&](int i, int j) {
        return Hash(((i % periodX) + periodX) % periodX, ((j % periodY) + periodY) % periodY, seed);
    };
    const float a = h(xi, yi), b = h(xi + 1, yi), c = h(xi, yi + 1), d = h(xi + 1, yi + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

glm::vec3 Srgb(const char* hex) {
    const glm::vec4 c = content::ui::Hex(hex);
    return {c.r, c.g, c.b};
}

// The edges may be given in falling order, which turns the ramp round: with e0 = 0.5 and e1 =
// -0.5, x = -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0. Equal edges would divide by zero.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Felt seen close: a fine nap over soft mottling, around 1.
float Nap(int x, int y, float u, float v, unsigned seed) {
    // Each term swings by 0.025 either way, so the factor stays between 0.95 and 1.05. The offset
    // seed keeps the mottling independent of the nap.
    return 1.0f + 0.05f * (Hash(x, y, seed) - 0.5f) + 0.05f * (Noise(u, v, seed + 3) - 0.5f);
}

}  // namespace

const BoardPalette& Palette() {
    // Filled by position, so the order must follow BoardPalette's fields: felt, light point, dark
    // point, border.
    static const BoardPalette palette{Srgb("1C4A4E"), Srgb("AE9C76"), Srgb("6E3558"),
                                      Srgb("E2CD92")};
    return palette;
}

std::shared_ptr<Image> FieldImage(const FieldLayout& f, int texelsPerMetre) {
    static std::map<std::vector<float>, std::shared_ptr<Image>> drawn;
    // The key holds every layout number plus the resolution. A field added to FieldLayout that
    // affects the picture must be added here too, or two different layouts would share one
    // picture.
    std::vector<float> key{f.width,       f.depth,    f.pointWidth,
                           f.pointLength, f.barWidth, static_cast<float>(texelsPerMetre)};
    key.insert(key.end(), f.columnX.begin(), f.columnX.end());
    // A picture whose pixels a renderer has let go is painted again: handing it out empty
    // would leave a second renderer nothing to draw.
    if (auto it = drawn.find(key); it != drawn.end() && !it->second->rgba.empty())
        return it->second;

    const BoardPalette& p = Palette();
    const int w = std::max(1, static_cast<int>(f.width * static_cast<float>(texelsPerMetre)));
    const int h = std::max(1, static_cast<int>(f.depth * static_cast<float>(texelsPerMetre)));
    auto img = std::make_shared<Image>(w, h);
    // Taken from the rounded-down texel count rather than from texelsPerMetre, so that w texels
    // span the field's width exactly and the points stay under their columns.
    const float texel = f.width / static_cast<float>(w);
    // The border is a fine line, about two millimetres, inside the point's outline.
    const float border = 0.0022f;
    const float halfBase = f.pointWidth * 0.5f;
    // Turns a sideways distance into the distance at right angles to the point's slanted side.
    // With length 4 and half base 3 it is 4 / 5, so a texel 1 to the side lies 0.8 from the edge.
    const float slope = f.pointLength / std::hypot(f.pointLength, halfBase);
    for (int y = 0; y < h; ++y) {
        const float z =
            (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * f.depth - f.depth * 0.5f;
        const bool far = z > 0.0f;
        // From the point's base at the field's edge.
        const float along = f.depth * 0.5f - std::abs(z);
        for (int x = 0; x < w; ++x) {
            const float px = (static_cast<float>(x) + 0.5f) * texel - f.width * 0.5f;
            int column = 0;
            // Finds the nearest column, the lower index winning a tie. Texels under the bar get
            // one as well, but they lie outside its triangle and stay felt.
            for (int c = 1; c < 12; ++c) {
                if (std::abs(px - f.columnX[c]) < std::abs(px - f.columnX[column])) column = c;
            }
            const float across = std::abs(px - f.columnX[column]);
            // Distance outside the point's triangle (negative inside).
            const float edge = (across - halfBase * (1.0f - along / f.pointLength)) * slope;
            // Beyond the tip the distance to the sides grows slowly, so the distance past the tip
            // takes over and ends the point cleanly.
            const float outside = std::max(edge, along - f.pointLength);
            const float nap = Nap(x, y, px * 160.0f, z * 160.0f, 5);
            glm::vec3 colour = p.felt * nap;
            // Neighbours alternate, and the far side is shifted by one so that facing points
            // differ: the first column is 1, light, on the near side and 2, dark, on the far side.
            const bool dark = (column + 1 + (far ? 1 : 0)) % 2 == 0;
            const glm::vec3 fill = (dark ? p.darkPoint : p.lightPoint) *
                                   (nap * (1.04f - 0.08f * along / f.pointLength));
            // Anti-aliased over one texel: the fill inside, the border line round it.
            const float inBorder = Smooth(texel * 0.5f, -texel * 0.5f, outside);
            const float inFill = Smooth(texel * 0.5f, -texel * 0.5f, outside + border);
            // The order matters: the border's colour covers the whole triangle first, then the
            // fill covers all but its outer 2.2 mm. What is left showing is the line.
            colour = colour + (p.pointBorder - colour) * inBorder;
            colour = colour + (fill - colour) * inFill;
            // The frame and the bar stand over the felt: a soft shade along their feet.
            const float toFrame =
                std::min({f.width * 0.5f - std::abs(px), along, std::abs(px) - f.barWidth * 0.5f});
            // Against an edge the colour drops to 0.58, and 18 mm away it is back to about 0.85.
            // toFrame is negative under the bar, and without the max the exponential would climb
            // above 1 and darken without limit.
            colour *= 1.0f - 0.42f * std::exp(-std::max(toFrame, 0.0f) / 0.018f);
            Put(*img, x, y, colour);
        }
    }
    // Also replaces an entry whose pixels were let go; holders of the old picture keep it alive
    // through their own pointers.
    drawn[key] = img;
    return img;
}

std::shared_ptr<Image> TrayFeltImage(float width, float depth, int texelsPerMetre) {
    const int w = std::max(1, static_cast<int>(width * static_cast<float>(texelsPerMetre)));
    const int h = std::max(1, static_cast<int>(depth * static_cast<float>(texelsPerMetre)));
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            const float toWall =
                std::min({u * width, (1.0f - u) * width, v * depth, (1.0f - v) * depth});
            // Half brightness at the wall, about 0.82 at 12 mm. Texel centres lie inside the tray,
            // so the distance needs no clamp.
            const float shade = 1.0f - 0.5f * std::exp(-toWall / 0.012f);
            Put(*img, x, y, Palette().felt * 0.82f * Nap(x, y, u * 18.0f, v * 60.0f, 9) * shade);
        }
    }
    return img;
}

std::shared_ptr<Image> TableImage(int size, unsigned seed) {
    // Five planks across a tile, each with its own grain, tone and one butt joint.
    constexpr int kPlanks = 5;
    auto img = std::make_shared<Image>(size, size);
    img->repeat = true;
    const glm::vec3 light = Srgb("553A27"), dark = Srgb("2A1B12");
    const float s = static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / s;
        // The min guards the last row against rounding up to a sixth plank. For v = 0.35 the
        // product is 1.75: plank 1, three quarters of the way across.
        const int plank = std::min(kPlanks - 1, static_cast<int>(v * kPlanks));
        const float inPlank = v * kPlanks - static_cast<float>(plank);
        const unsigned ps = seed + static_cast<unsigned>(plank) * 31u;
        const float tone = 0.86f + 0.22f * Hash(plank, 1, seed);
        const float joint = Hash(plank, 2, seed);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / s;
            // Four cells along u match the period of 4, so the grain meets itself at the tile's
            // ends. Across the plank the coordinate stays below 2, so the period of 1000 has no
            // effect there; the gaps part one plank's grain from the next.
            const float wobble = TiledNoise(u * 4.0f, inPlank * 2.0f, 4, 1000, ps) * 1.6f;
            const float ring = 0.5f + 0.5f * std::sin((inPlank * 9.0f + wobble) * 6.2831853f);
            const float fibre = TiledNoise(u * 160.0f, v * 900.0f, 160, 900, ps + 7) * 0.3f;
            float t = std::clamp(ring * 0.45f + fibre * 1.4f, 0.0f, 1.0f);
            glm::vec3 c = (dark + (light - dark) * t) * tone;
            // The gaps between planks and the joint across each plank, a little rounded.
            const float gap = std::min(inPlank, 1.0f - inPlank) * s / kPlanks;
            const float end = std::abs(u - joint) * s;
            // The joint is measured round the tile's ends too: at size 512 with the joint at 0.01,
            // a texel at 0.99 is about 10 away, not 502. Without that the seam would be cut off at
            // the border.
            const float seam = std::min(gap, std::min(end, s - end));
            c *= 0.6f + 0.4f * Smooth(0.5f, 2.5f, seam);
            Put(*img, x, y, c);
        }
    }
    return img;
}

// Returns a new material on each call, so a caller may go on changing it, as CheckerMaterial does.
std::shared_ptr<Material> MakeMaterial(const glm::vec3& color, float specular, float shininess) {
    auto m = std::make_shared<Material>();
    m->baseColor = glm::vec4(color, 1.0f);
    m->specular = specular;
    m->shininess = shininess;
    return m;
}

std::shared_ptr<Image> WoodImage(int width, int height, const glm::vec3& light,
                                 const glm::vec3& dark, unsigned seed) {
    auto img = std::make_shared<Image>(width, height);
    img->repeat = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            // The noise is sampled far more densely down the picture than along it, 600 against 90
            // for the fibres, which stretches the grain along the width. Coordinates are fractions
            // of the picture, so the nine rings stay nine at any size.
            const float wobble = Noise(u * 6.0f, v * 3.0f, seed) * 1.4f;
            const float ring = 0.5f + 0.5f * std::sin((v * 9.0f + wobble) * 6.2831853f);
            const float fibre = Noise(u * 90.0f, v * 600.0f, seed + 7) * 0.25f;
            const float t = std::clamp(ring * 0.75f + fibre, 0.0f, 1.0f);
            Put(*img, x, y, dark + (light - dark) * t);
        }
    }
    return img;
}

// Lays six faces out in three columns and two rows: cell 4 starts at (cell, cell). The values
// index the pip table directly, so they must lie within 0 to 6; 0 leaves a blank face.
std::shared_ptr<Image> DiceImage(int cell, const int (&valueOfCell)[6]) {
    auto img = std::make_shared<Image>(cell * 3, cell * 2);
    const glm::vec3 body{0.95f, 0.93f, 0.87f}, pip{0.08f, 0.07f, 0.07f};
    static const float kPips[7][6][2] = {
        {},
        {{1, 1}},
        {{0, 0}, {2, 2}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
    };
    const float radius = static_cast<float>(cell) * 0.09f;
    for (int c = 0; c < 6; ++c) {
        const int ox = (c % 3) * cell, oy = (c / 3) * cell;
        const int value = valueOfCell[c];
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                glm::vec3 colour = body;
                for (int k = 0; k < value; ++k) {
                    // Grid steps 0, 1 and 2 land at a quarter, half and three quarters of the
                    // cell: 16, 32 and 48 for a cell of 64.
                    const float cx =
                        static_cast<float>(cell) * (0.25f + 0.25f * kPips[value][k][0]);
                    const float cy =
                        static_cast<float>(cell) * (0.25f + 0.25f * kPips[value][k][1]);
                    const float d = std::hypot(static_cast<float>(x) + 0.5f - cx,
                                               static_cast<float>(y) + 0.5f - cy);
                    // Anti-aliased, and a little lighter at the lower lip as a drilled pip
                    // catches the light there.
                    const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                    const float lip =
                        Smooth(radius * 0.4f, radius, d) *
                        std::clamp((static_cast<float>(y) + 0.5f - cy) / radius, 0.0f, 1.0f);
                    // The lip mixes at most 35% of the body colour into the pip, and `cover`
                    // confines the result to the disc.
                    colour = colour + (pip + (body - pip) * 0.35f * lip - colour) * cover;
                }
                Put(*img, ox + x, oy + y, colour);
            }
        }
    }
    return img;
}

// The alpha travels in baseColor, with the transparent flag set beside it; unlit keeps the spot's
// colour independent of the scene's light.
std::shared_ptr<Material> GlowMaterial(const glm::vec3& color, float alpha) {
    auto m = std::make_shared<Material>();
    m->baseColor = glm::vec4(color, alpha);
    m->transparent = true;
    m->unlit = true;
    return m;
}

std::shared_ptr<Material> CheckerMaterial(const std::string& setName) {
    // The top carries the set's own picture, drawn unlit; the side takes the rim's colour from
    // the picture's edge through CheckerMesh's top-down texture coordinates.
    const content::ui::CheckerLook look = content::ui::CheckerLookOf(setName);
    // Drawing a top costs a few milliseconds; the pictures never change, so each scene that
    // builds the board shares the ones drawn before (and the renderer's copy of them).
    static std::map<std::string, std::shared_ptr<Image>> drawn;
    // A reference into the map, so assigning to it below is what stores the picture. References
    // into a std::map survive later insertions.
    std::shared_ptr<Image>& image = drawn[setName];
    if (!image) {
        // The painter captures its own copy of the name, so it can run again after this call's
        // argument is gone.
        image = platform::render::Repaintable([setName] {
            const content::ui::Raster top =
                content::ui::DrawCheckerTop(setName, kCheckerTexture, false);
            auto made = std::make_shared<Image>(top.width(), top.height());
            made->rgba = top.ToRGBA8();
            // Starts at the first alpha byte and steps by whole texels, making even those outside
            // the drawn disc opaque.
            for (std::size_t i = 3; i < made->rgba.size(); i += 4)
                made->rgba[i] = 255;
            return made;
        });
    }
    // White leaves the picture's colours as drawn. The material is new for each call; just the
    // picture is shared.
    auto m = MakeMaterial({1.0f, 1.0f, 1.0f}, look.specular, look.shininess);
    m->texture = image;
    m->metallic = look.metallic;
    m->name = setName;
    return m;
}

std::shared_ptr<platform::render::Mesh> CheckerMesh(float radius, float thickness) {
    // Projects x and z straight down onto the picture: the centre maps to 0.5 and the rim to 0.04
    // or 0.96. Stopping at 0.46 instead of 0.5 keeps the rim's samples off the picture's outermost
    // texels. The radius divides here, so it must not be zero.
    auto mesh = platform::render::meshes::Cylinder(radius, thickness, 40, 0.003f);
    // Seen from above: the caps show the whole picture and the side its outer edge, the rim.
    for (platform::render::Vertex& v : mesh->vertices)
        v.uv = glm::vec2(0.5f) + 0.46f * glm::vec2(v.position.x, v.position.z) / radius;
    return mesh;
}

// The list is built once and handed out by reference, so it can be held on to; anything that goes
// by position relies on this order staying put.
const std::vector<std::string>& DefaultCheckerSets() {
    static const std::vector<std::string> sets = {
        "classic_white", "classic_black", "ruby", "sapphire", "emerald",
        "amber",         "ivory",         "onyx", "pearl",    "copper"};
    return sets;
}

}  // namespace singleplayer
