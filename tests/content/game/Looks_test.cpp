#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "content/game/Looks.h"
#include "content/game/SceneParts.h"
#include "content/ui/CheckerArt.h"
#include "platform/render/Material.h"

namespace singleplayer {
namespace {

// CIE L*a*b* of an sRGB colour (D65), for distances that follow what the eye tells apart.
glm::vec3 Lab(const glm::vec3& srgb) {
    auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const glm::vec3 l{linear(srgb.r), linear(srgb.g), linear(srgb.b)};
    const glm::vec3 xyz{(0.4124f * l.r + 0.3576f * l.g + 0.1805f * l.b) / 0.95047f,
                        0.2126f * l.r + 0.7152f * l.g + 0.0722f * l.b,
                        (0.0193f * l.r + 0.1192f * l.g + 0.9505f * l.b) / 1.08883f};
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)),
            200.0f * (f(xyz.y) - f(xyz.z))};
}

float Difference(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(Lab(a), Lab(b));
}

TEST(BoardLooks, EveryCheckerSetStandsApartFromTheFeltAndBothPoints) {
    // About twice what a glance needs: a checker's top is small and lit unevenly.
    constexpr float kApart = 18.0f;
    const BoardPalette& p = Palette();
    struct Surface {
        const char* name;
        glm::vec3 colour;
    };
    const Surface surfaces[] = {
        {"felt", p.felt}, {"light point", p.lightPoint}, {"dark point", p.darkPoint}};
    for (const std::string& set : DefaultCheckerSets()) {
        const glm::vec3 checker{content::ui::CheckerLookOf(set).base};
        for (const Surface& s : surfaces)
            EXPECT_GE(Difference(checker, s.colour), kApart) << set << " on the " << s.name;
    }
    // The points must read against the felt, and the border against both.
    EXPECT_GE(Difference(p.lightPoint, p.felt), 2 * kApart);
    EXPECT_GE(Difference(p.darkPoint, p.felt), kApart);
    EXPECT_GE(Difference(p.pointBorder, p.darkPoint), 2 * kApart);
}

TEST(BoardLooks, TheFieldPaintsEachPointInItsColourWithTheBorderRoundIt) {
    FieldLayout f;
    f.width = 1.4f;
    f.depth = 1.0f;
    // Columns 1...6 from x 0.6 in to 0.1, 7...12 from -0.1 out to -0.6.
    for (int c = 0; c < 12; ++c)
        f.columnX[static_cast<std::size_t>(c)] =
            c < 6 ? 0.6f - 0.1f * static_cast<float>(c) : -0.1f * static_cast<float>(c - 5);
    f.pointWidth = 0.08f;
    f.pointLength = 0.4f;
    f.barWidth = 0.1f;
    constexpr int kTexels = 200;
    const auto img = FieldImage(f, kTexels);
    ASSERT_EQ(img->width, 280);
    ASSERT_EQ(img->height, 200);
    auto at = [&](float x, float z) {
        const int px = static_cast<int>((x + f.width * 0.5f) * kTexels);
        const int py = static_cast<int>((z + f.depth * 0.5f) * kTexels);
        const std::uint8_t* q = img->Pixel(px, py);
        return glm::vec3(q[0], q[1], q[2]) / 255.0f;
    };
    const BoardPalette& p = Palette();
    auto nearest = [&](const glm::vec3& c) {
        const float felt = Difference(c, p.felt), light = Difference(c, p.lightPoint);
        const float dark = Difference(c, p.darkPoint), border = Difference(c, p.pointBorder);
        const float best = std::min({felt, light, dark, border});
        return best == felt ? "felt" : best == light ? "light" : best == dark ? "dark" : "border";
    };
    struct Case {
        float x, z;
        const char* expected;
    };
    // Column 1 (x 0.6) is odd: a light point on the near half, a dark one across; its
    // neighbour alternates, and so does column 8 across the bar. Between the points and past
    // their tips lies felt.
    const Case cases[] = {{0.6f, -0.4f, "light"}, {0.6f, 0.4f, "dark"},   {0.5f, -0.4f, "dark"},
                          {0.5f, 0.4f, "light"},  {0.55f, -0.3f, "felt"}, {0.6f, -0.05f, "felt"},
                          {-0.2f, -0.3f, "dark"}};
    for (const Case& c : cases)
        EXPECT_STREQ(nearest(at(c.x, c.z)), c.expected) << c.x << ", " << c.z;
}

// A renderer lets a picture's pixels go once it holds them; another renderer (a new window)
// asks for them again and must get the same picture, not an empty one that draws as a fault.
TEST(BoardLooks, EveryPictureGivenUpPaintsTheSamePixelsAgain) {
    const auto looks = parts::MakeLooks();
    std::vector<std::shared_ptr<platform::render::Material>> materials = {
        looks->frameWood,     looks->field, looks->trayFelt, looks->brass, looks->table,
        looks->tableUnshaded, looks->hint,  looks->house,    looks->dice};
    materials.insert(materials.end(), looks->checkerSets.begin(), looks->checkerSets.end());
    for (std::size_t m = 0; m < materials.size(); ++m) {
        const auto& material = materials[m];
        if (!material || !material->texture) continue;
        platform::render::Image& image = *material->texture;
        image.EnsurePixels();
        const std::vector<std::uint8_t> first = image.rgba;
        ASSERT_EQ(first.size(), std::size_t(image.width) * image.height * 4) << "material " << m;
        for (int round = 0; round < 2; ++round) {
            if (!image.ReleasePixels()) break;
            image.EnsurePixels();
            EXPECT_TRUE(image.rgba == first)
                << "material " << m << " " << material->name << ", painted again " << round + 1;
        }
    }
}

}  // namespace
}  // namespace singleplayer
