#include "content/game/Looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "content/ui/CheckerArt.h"
#include "platform/render/Mesh.h"

namespace singleplayer {
namespace {

using platform::render::Image;
using platform::render::Material;

// Texels across a checker top: enough for the rosette at the board's usual distance.
constexpr int kCheckerTexture = 128;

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
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y, unsigned seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
    const float c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

}  // namespace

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
            const float wobble = Noise(u * 6.0f, v * 3.0f, seed) * 1.4f;
            const float ring = 0.5f + 0.5f * std::sin((v * 9.0f + wobble) * 6.2831853f);
            const float fibre = Noise(u * 90.0f, v * 600.0f, seed + 7) * 0.25f;
            const float t = std::clamp(ring * 0.75f + fibre, 0.0f, 1.0f);
            Put(*img, x, y, dark + (light - dark) * t);
        }
    }
    return img;
}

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
                    const float cx =
                        static_cast<float>(cell) * (0.25f + 0.25f * kPips[value][k][0]);
                    const float cy =
                        static_cast<float>(cell) * (0.25f + 0.25f * kPips[value][k][1]);
                    const float d = std::hypot(static_cast<float>(x) + 0.5f - cx,
                                               static_cast<float>(y) + 0.5f - cy);
                    if (d < radius) colour = pip;
                }
                Put(*img, ox + x, oy + y, colour);
            }
        }
    }
    return img;
}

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
    std::shared_ptr<Image>& image = drawn[setName];
    if (!image) {
        const content::ui::Raster top =
            content::ui::DrawCheckerTop(setName, kCheckerTexture, false);
        auto made = std::make_shared<Image>(top.width(), top.height());
        made->rgba = top.ToRGBA8();
        for (std::size_t i = 3; i < made->rgba.size(); i += 4)
            made->rgba[i] = 255;
        image = std::move(made);
    }
    auto m = MakeMaterial({1.0f, 1.0f, 1.0f}, look.specular, look.shininess);
    m->texture = image;
    m->metallic = look.metallic;
    m->name = setName;
    return m;
}

std::shared_ptr<platform::render::Mesh> CheckerMesh(float radius, float thickness) {
    auto mesh = platform::render::meshes::Cylinder(radius, thickness, 40, 0.003f);
    // Seen from above: the caps show the whole picture and the side its outer edge, the rim.
    for (platform::render::Vertex& v : mesh->vertices)
        v.uv = glm::vec2(0.5f) + 0.46f * glm::vec2(v.position.x, v.position.z) / radius;
    return mesh;
}

const std::vector<std::string>& DefaultCheckerSets() {
    static const std::vector<std::string> sets = {
        "classic_white", "classic_black", "ruby", "sapphire", "emerald",
        "amber",         "ivory",         "onyx", "pearl",    "copper"};
    return sets;
}

}  // namespace singleplayer
