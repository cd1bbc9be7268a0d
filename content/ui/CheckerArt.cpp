#include "content/ui/CheckerArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace content::ui {
namespace {

using Finish = CheckerLook::Finish;

constexpr float kPi = std::numbers::pi_v<float>;
// Where the light comes from, in picture coordinates (y down): the upper left.
const glm::vec2 kLight = glm::normalize(glm::vec2(-1.0f, -1.2f));
// Radii as fractions of the disc: the rim's inner edge, the inlaid ring, the centre rosette.
constexpr float kRimInner = 0.80f;
constexpr float kInlay = 0.44f;
constexpr float kRosette = 0.24f;

float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::vec4 Scale(glm::vec4 c, float k) {
    return glm::vec4(glm::clamp(glm::vec3(c) * k, glm::vec3(0.0f), glm::vec3(1.0f)), c.a);
}

// The field inside the rim: the material itself. `q` runs over the disc in [-1, 1].
glm::vec4 FieldColour(const CheckerLook& look, glm::vec2 q) {
    const float r = glm::length(q);
    const float a = std::atan2(q.y, q.x);
    switch (look.finish) {
        case Finish::Gem: {
            // A cut stone: ten facets each catching the light by its direction, clearer in the
            // middle where the light comes back through the stone.
            constexpr int kFacets = 10;
            const float facet = (std::floor(a / (2.0f * kPi) * kFacets) + 0.5f) * 2.0f * kPi /
                                static_cast<float>(kFacets);
            const float tilt = glm::dot(glm::vec2(std::cos(facet), std::sin(facet)), kLight);
            const float depth = Smooth(0.0f, 1.0f, 1.0f - r);
            glm::vec4 c = Mix(Scale(look.base, 0.72f), Scale(look.base, 1.45f), depth * 0.7f);
            return Scale(c, 1.0f + 0.22f * tilt * Smooth(0.15f, 0.6f, r));
        }
        case Finish::Marble: {
            // Resin: light glows through the middle, with clouds and a few dark flecks.
            const float cloud = Noise(q * 2.6f, 9) * 0.6f + Noise(q * 7.0f, 4) * 0.4f;
            glm::vec4 c = Mix(Scale(look.base, 0.78f), Scale(look.base, 1.3f),
                              Smooth(1.0f, 0.0f, r) * 0.55f + (cloud - 0.5f) * 0.5f);
            return Mix(c, look.rim, Smooth(0.8f, 0.9f, Noise(q * 16.0f, 7)) * 0.7f);
        }
        case Finish::Ivory: {
            const float grain = 0.5f + 0.5f * std::sin(r * 70.0f + Noise(q * 4.0f, 3) * 6.0f);
            return Mix(look.base, Mix(look.base, look.rim, 0.45f), grain * grain * 0.45f);
        }
        case Finish::Banded: {
            // Agate-like layers that follow the stone's bulges.
            const float s =
                std::sin(r * 34.0f + Noise(q * 2.0f, 2) * 4.0f + Noise(q * 6.0f, 3) * 1.5f);
            return Mix(look.base, glm::vec4(0.55f, 0.53f, 0.52f, 1.0f),
                       Smooth(0.4f, 1.0f, s) * 0.4f);
        }
        case Finish::Pearl: {
            const float n = Noise(q * 3.0f, 5);
            // Nacre: pink and blue lustre drifting over a creamy white.
            glm::vec4 c =
                Mix(look.base, Hex("EDB9CF"), (0.5f + 0.5f * std::sin(a * 2.0f + n * 4.0f)) * 0.6f);
            c = Mix(c, Hex("B9D4EE"), (0.5f + 0.5f * std::cos(r * 7.0f + n * 3.0f)) * 0.55f);
            return Mix(c, Hex("F3EBC8"), Smooth(0.6f, 0.9f, Noise(q * 5.0f, 8)) * 0.4f);
        }
        case Finish::Metal: {
            // Turned on a lathe: fine concentric scratches.
            const float scratch = Noise(glm::vec2(r * 260.0f, a * 3.0f), 5);
            return Scale(look.base, 0.86f + 0.22f * scratch);
        }
        case Finish::Lacquer:
        default:
            return Scale(look.base, 1.0f - 0.07f * r * r);
    }
}

// The whole top at disc coordinate `q`: rim, groove, field, inlaid ring and rosette, with a
// hint of relief even when unlit so the parts read at a glance on the board.
glm::vec4 TopColour(const CheckerLook& look, glm::vec2 q, bool lit) {
    const float r = glm::length(q);
    const glm::vec2 dir = r > 1e-4f ? q / r : glm::vec2(0.0f);
    const float facing = glm::dot(dir, kLight);
    glm::vec4 c;
    if (r > kRimInner) {
        // A rounded bead: its outer slope faces away from the middle, its inner slope towards it.
        const float u = (r - kRimInner) / (1.0f - kRimInner);
        const float slope = std::cos(u * kPi);
        c = Scale(look.rim, 1.0f + (lit ? 0.45f : 0.2f) * slope * -facing);
        c = Mix(c, Scale(look.rim, 1.5f),
                Smooth(0.3f, 0.5f, u) * (1.0f - Smooth(0.5f, 0.7f, u)) * 0.25f);
    } else {
        c = FieldColour(look, q);
        // The groove inside the rim and the inlaid ring with its rosette.
        const float groove = Smooth(0.035f, 0.0f, std::abs(r - kRimInner + 0.01f));
        c = Mix(c, Scale(look.rim, 0.55f), groove * 0.8f);
        const float inlay = Smooth(0.022f, 0.008f, std::abs(r - kInlay));
        c = Mix(c, look.rim, inlay * 0.85f);
        const float a = std::atan2(q.y, q.x);
        const float petal = std::pow(std::abs(std::cos(a * 4.0f)), 3.0f);
        const float star = kRosette * (0.42f + 0.58f * petal);
        c = Mix(c, look.rim, Smooth(0.015f, 0.0f, r - star) * 0.55f);
        c = Mix(c, Scale(look.rim, 1.3f), Smooth(0.06f, 0.045f, r) * 0.7f);
    }
    if (lit) {
        // Light falling across the top and a soft sheen near the lit edge.
        c = Scale(c, 1.0f + 0.16f * glm::dot(q, kLight));
        const float sheen = Smooth(0.55f, 0.0f, glm::length(q - kLight * 0.45f));
        c = Mix(c, glm::vec4(1.0f), sheen * 0.16f);
    }
    return c;
}

}  // namespace

std::optional<CheckerLook> DesignedCheckerLook(const std::string& name) {
    struct Entry {
        const char* base;
        const char* rim;
        Finish finish;
        float specular, shininess, metallic;
    };
    static const std::map<std::string, Entry> looks = {
        {"classic_white", {"EDE6D6", "C4B698", Finish::Lacquer, 0.35f, 40.0f, 0.0f}},
        {"classic_black", {"2B2725", "4A403A", Finish::Lacquer, 0.55f, 64.0f, 0.0f}},
        {"ruby", {"A3182B", "5E0C17", Finish::Gem, 0.75f, 90.0f, 0.0f}},
        {"sapphire", {"1F4FA8", "10295E", Finish::Gem, 0.75f, 90.0f, 0.0f}},
        {"emerald", {"1E8A4F", "0D4A29", Finish::Gem, 0.75f, 90.0f, 0.0f}},
        {"amber", {"E39A1E", "8A4E0A", Finish::Marble, 0.6f, 60.0f, 0.0f}},
        {"ivory", {"F3E7C8", "C9B387", Finish::Ivory, 0.3f, 30.0f, 0.0f}},
        {"onyx", {"2A2727", "5C5654", Finish::Banded, 0.8f, 90.0f, 0.0f}},
        {"pearl", {"EFE4EA", "B8A6B4", Finish::Pearl, 0.8f, 70.0f, 0.2f}},
        {"copper", {"C0703A", "7A3C18", Finish::Metal, 0.45f, 40.0f, 0.25f}},
    };
    if (auto it = looks.find(name); it != looks.end()) {
        const Entry& e = it->second;
        return CheckerLook{Hex(e.base), Hex(e.rim), e.finish, e.specular, e.shininess, e.metallic};
    }
    return std::nullopt;
}

CheckerLook CheckerLookOf(const std::string& name) {
    if (auto look = DesignedCheckerLook(name)) return *look;
    std::uint32_t h = 2166136261u;
    for (char ch : name)
        h = (h ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    const glm::vec4 base(0.25f + 0.6f * static_cast<float>(h & 0xFF) / 255.0f,
                         0.25f + 0.6f * static_cast<float>((h >> 8) & 0xFF) / 255.0f,
                         0.25f + 0.6f * static_cast<float>((h >> 16) & 0xFF) / 255.0f, 1.0f);
    return {base, Scale(base, 0.6f), Finish::Lacquer, 0.5f, 50.0f, 0.0f};
}

Raster DrawCheckerTop(const std::string& name, int size, bool lit) {
    const CheckerLook look = CheckerLookOf(name);
    Raster r(size, size);
    const float s = static_cast<float>(size);
    const glm::vec2 c(s / 2.0f);
    // The sprite leaves room for its shadow; the texture's disc fills it edge to edge.
    const float radius = lit ? s / 2.0f - s * 10.0f / 256.0f : s / 2.0f;
    if (!lit) {
        // The corners outside the disc in the rim's colour, so smaller copies of the texture
        // do not darken the checker's edge.
        r.Fill([&](glm::vec2) { return -1.0f; }, look.rim);
    } else {
        r.Fill(
            [&](glm::vec2 p) {
                return Circle(p, c + glm::vec2(s * 0.012f, s * 0.02f), radius + 1.0f) / 1.8f;
            },
            glm::vec4(0, 0, 0, 0.35f));
    }
    r.Fill([&](glm::vec2 p) { return Circle(p, c, radius); },
           [&](glm::vec2 p) { return TopColour(look, (p - c) / radius, lit); });
    if (lit) {
        // A dark edge line keeps a light set readable on a light background.
        r.Fill([&](glm::vec2 p) { return Ring(p, c, radius - 0.6f, 0.7f); },
               Scale(look.rim, 0.5f) * glm::vec4(1, 1, 1, 0.8f));
    }
    return r;
}

}  // namespace content::ui
