#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "tools/spritegen/Art.h"

namespace spritegen {

using content::ui::Circle;
using content::ui::Hex;
using content::ui::Mix;
using content::ui::Noise;
using content::ui::Raster;
using content::ui::Ring;

namespace {

struct ChipLook {
    const char* base;
    const char* rim;
    enum Finish { Plain, Marble, Banded, Pearl, Metal } finish;
};

ChipLook LookOf(const std::string& name) {
    static const std::map<std::string, ChipLook> looks = {
        {"classic_white", {"EFE8DA", "B9AE98", ChipLook::Plain}},
        {"classic_black", {"2A2624", "0E0C0B", ChipLook::Plain}},
        {"ruby", {"A3182B", "5C0A16", ChipLook::Plain}},
        {"sapphire", {"1F4FA8", "0E275E", ChipLook::Plain}},
        {"emerald", {"1E8A4F", "0C4A28", ChipLook::Plain}},
        {"amber", {"E39A1E", "8A560A", ChipLook::Marble}},
        {"ivory", {"F3E7C8", "C2B08A", ChipLook::Marble}},
        {"onyx", {"3A3634", "121110", ChipLook::Banded}},
        {"pearl", {"F4EEF2", "C8BCC4", ChipLook::Pearl}},
        {"copper", {"C0703A", "6E3818", ChipLook::Metal}},
    };
    auto it = looks.find(name);
    if (it != looks.end()) return it->second;
    static const char* spare[] = {"7A3FA0", "2E8C8C", "B04A7A", "6E7A2A"};
    return {spare[std::hash<std::string>{}(name) % 4], "2A2624", ChipLook::Plain};
}

}  // namespace

Raster DrawChip(const std::string& name) {
    const ChipLook look = LookOf(name);
    const glm::vec4 base = Hex(look.base), rim = Hex(look.rim);
    Raster r(kSize, kSize);
    const glm::vec2 c(kSize / 2.0f);
    const float radius = kSize / 2.0f - 8.0f;
    auto surface = [&](glm::vec2 p) {
        glm::vec4 col = base;
        const glm::vec2 q = (p - c) / radius;
        switch (look.finish) {
            case ChipLook::Marble:
                col = Mix(
                    base, rim,
                    std::pow(Noise(p * 0.03f, 9) * 0.7f + Noise(p * 0.11f, 4) * 0.3f, 2.0f) * 0.8f);
                break;
            case ChipLook::Banded:
                col = Mix(base, Hex("6A6462"),
                          0.5f + 0.5f * std::sin(glm::length(p - c) * 0.22f +
                                                 Noise(p * 0.04f, 2) * 5.0f));
                break;
            case ChipLook::Pearl:
                col = Mix(base, Hex("D8E4F2"), 0.5f + 0.5f * std::sin(q.x * 3.0f + q.y * 2.0f));
                break;
            case ChipLook::Metal:
                col = Mix(Hex("E8A070"), rim, std::clamp(0.5f + 0.5f * (q.y - q.x), 0.0f, 1.0f));
                break;
            default:
                break;
        }
        // Lit from the upper left.
        const float light = std::clamp(0.5f - 0.35f * (q.x + q.y), 0.0f, 1.0f);
        return Mix(col * glm::vec4(0.82f, 0.82f, 0.82f, 1.0f), Mix(col, glm::vec4(1.0f), 0.18f),
                   light);
    };
    r.Fill([&](glm::vec2 p) { return Circle(p, c + glm::vec2(3, 5), radius); },
           glm::vec4(0, 0, 0, 0.35f));
    r.Fill([&](glm::vec2 p) { return Circle(p, c, radius); }, rim);
    r.Fill([&](glm::vec2 p) { return Circle(p, c, radius - 7.0f); }, surface);
    // The grooves of a turned checker and its raised centre.
    r.Fill([&](glm::vec2 p) { return Ring(p, c, radius * 0.78f, 2.2f); },
           Mix(rim, base, 0.3f) * glm::vec4(1, 1, 1, 0.8f));
    r.Fill([&](glm::vec2 p) { return Ring(p, c, radius * 0.50f, 1.8f); },
           Mix(rim, base, 0.3f) * glm::vec4(1, 1, 1, 0.7f));
    r.Fill([&](glm::vec2 p) { return Circle(p, c - glm::vec2(28, 30), radius * 0.28f); },
           glm::vec4(1, 1, 1, 0.10f));
    return r;
}

}  // namespace spritegen
