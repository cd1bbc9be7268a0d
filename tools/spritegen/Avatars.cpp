/*
 * Paints an avatar portrait as a stack of flat shapes, later ones over earlier ones. FaceOf turns
 * the id into feature choices by integer arithmetic alone. DrawAvatar looks up their colours and
 * fills from back to front: rim and disc, hair behind the head, body and neck, head, hair on top,
 * features, accessories. Shapes are distance functions, negative inside, so std::max intersects
 * two, std::min joins them and a minus sign inverts one. The y axis points down, so a smaller y is
 * higher in the picture.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// Flat portraits in one hand: a coloured disc in a brass rim, head and shoulders in a few flat
// tones with one shadow tone on the side away from the light, and dark ink features.
const glm::vec4 kInk = Hex("2A1E1A");

// Measures in units of the radii, where the ellipse is a unit circle, then scales back by the
// smaller radius. The edge is exact but distances off it are approximate: with radii 50 and 56, a
// point 11.2 above the top gives 10. Neither radius may be zero.
float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 radii) {
    const glm::vec2 q = (p - centre) / radii;
    return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
}

// Upper or lower half-plane cut, for hairlines and fringes.
float Above(glm::vec2 p, float y) {
    // Negative for points higher in the picture than y, so std::max with it keeps only the part of
    // a shape above that line.
    return p.y - y;
}

// Alpha is left alone, and a k above 1 brightens.
glm::vec4 Shade(glm::vec4 c, float k) {
    return glm::vec4(glm::vec3(c) * k, c.a);
}

// FaceOf casts a remainder to each of these enums, so its moduli 10, 4 and 8 must match the number
// of enumerators. Reordering them changes the faces that ids already have.
enum class Hair { Crop, SidePart, Long, Bun, Curly, Bob, Ponytail, Bald, Afro, Spiky };
enum class Mouth { Smile, Grin, Calm, Smirk };
enum class Extra { None, Glasses, RoundGlasses, Beard, Moustache, Earrings, Beanie, Headband };

// The first four fields are indices into the colour tables in DrawAvatar. FaceOf also fills a Face
// by position, so the order of the fields matters.
struct Face {
    int skin, hair, back, shirt;
    Hair hairStyle;
    Mouth mouth;
    Extra extra;
    bool freckles;
    int collar;  // 0 crew, 1 v-neck, 2 shirt collar
};

// The features of portrait `id`: each one cycles with a different period, so neighbouring
// ids differ in almost everything.
Face FaceOf(int id) {
    // Ids start at 1. A remainder keeps the sign of n in C++, so a smaller id would give negative
    // table indices.
    const int n = id - 1;
    Face f{};
    // On its own n * 3 would reach only skins 0 and 3. The n / 10 term shifts the pattern every
    // ten ids: n = 0 and 1 give 0 and 3, n = 10 and 11 give 1 and 4.
    f.skin = (n * 3 + n / 10) % 6;
    f.hair = (n * 5 + n / 7) % 7;
    // 7 and 12 share no factor, so twelve ids in a row get twelve different backgrounds.
    f.back = (n * 7) % 12;
    f.shirt = (n * 5 + 3) % 8;
    f.hairStyle = static_cast<Hair>((n * 7 + n / 5) % 10);
    f.mouth = static_cast<Mouth>((n + n / 4) % 4);
    f.extra = static_cast<Extra>((n * 5 + n / 8) % 8);
    f.freckles = (n % 9) == 4 || (n % 13) == 7;
    f.collar = (n + n / 3) % 3;
    // Hair down the sides leaves a beard no face to frame.
    if (f.extra == Extra::Beard && (f.hairStyle == Hair::Long || f.hairStyle == Hair::Bob))
        f.extra = Extra::Moustache;
    // The portrait a new player starts with: friendly and plain.
    if (id == 39) f = {1, 2, 4, 2, Hair::SidePart, Mouth::Smile, Extra::None, false, 0};
    return f;
}

}  // namespace

Raster DrawAvatar(int id) {
    // The table lengths 6, 7, 12 and 8 must equal the moduli FaceOf uses for skin, hair, back and
    // shirt.
    static const std::array<const char*, 6> skins = {"F6D5BC", "EDB994", "D49A6A",
                                                     "B07650", "8A5636", "5F3A25"};
    static const std::array<const char*, 7> hairs = {"231816", "4E3020", "8A5530", "C8923E",
                                                     "E2C27A", "9A9A9E", "A8402A"};
    static const std::array<const char*, 12> backs = {"5B8FB9", "E0A458", "7DB07A", "C96F6F",
                                                      "8E7CC3", "4FA8A0", "D98C5F", "6C8EAD",
                                                      "B8A05A", "9F6FA8", "5FA06E", "D0706E"};
    static const std::array<const char*, 8> shirts = {"2F4858", "8C2F39", "33658A", "3E6B48",
                                                      "6B4E8C", "C47E2C", "2E5E5A", "5A3E36"};
    const Face f = FaceOf(id);
    const glm::vec4 skin = Hex(skins[static_cast<std::size_t>(f.skin)]);
    const glm::vec4 skinShade = Shade(skin, 0.86f);
    const glm::vec4 hair = Hex(hairs[static_cast<std::size_t>(f.hair)]);
    const glm::vec4 hairShade = Shade(hair, 0.78f);
    const glm::vec4 back = Hex(backs[static_cast<std::size_t>(f.back)]);
    const glm::vec4 shirt = Hex(shirts[static_cast<std::size_t>(f.shirt)]);

    Raster r(kSize, kSize);
    const glm::vec2 c(kSize / 2.0f);
    // The radius is 116, which leaves 12 pixels on each side for the rim.
    const float disc = kSize / 2.0f - 12.0f;
    // Cutting each shape to the disc keeps hair and shoulders from spilling over the rim. The body
    // needs this most, as its centre lies 122 below the middle, already outside the disc.
    auto clip = [&](float d, glm::vec2 p) { return std::max(d, Circle(p, c, disc)); };
    auto fill = [&](auto shape, glm::vec4 colour) {
        r.Fill([&](glm::vec2 p) { return clip(shape(p), p); }, colour);
    };

    // Brass rim, the disc, and a large pale circle behind the head.
    r.Fill([&](glm::vec2 p) { return Circle(p, c + glm::vec2(0, 3), disc + 10.0f); },
           glm::vec4(0, 0, 0, 0.3f));
    // The rim goes through r.Fill directly, because the clipped fill would remove everything
    // outside the disc. The three circles shrink from 125 to 118 to 116, so each leaves a ring of
    // the one before.
    r.Fill([&](glm::vec2 p) { return Circle(p, c, disc + 9.0f); },
           [&](glm::vec2 p) {
               return Mix(Hex("F0D68A"), Hex("8A6426"), std::clamp(p.y / kSize, 0.0f, 1.0f));
           });
    r.Fill([&](glm::vec2 p) { return Circle(p, c, disc + 2.0f); }, Hex("5A3E16"));
    r.Fill([&](glm::vec2 p) { return Circle(p, c, disc); }, back);
    fill([&](glm::vec2 p) { return Circle(p, c + glm::vec2(-10, -18), disc * 0.78f); },
         Mix(back, glm::vec4(1.0f), 0.16f));

    // The face is laid out from this point. The head runs from y = 60 to y = 172.
    const glm::vec2 head = c + glm::vec2(0, -12);
    const glm::vec2 hr(50.0f, 56.0f);
    auto headShape = [&](glm::vec2 p) { return Ellipse(p, head, hr); };

    // Hair that falls behind the head and shoulders.
    if (f.hairStyle == Hair::Long || f.hairStyle == Hair::Bob)
        fill(
            [&](glm::vec2 p) {
                // Half the depth moves the box down and the same half is added to its height, so
                // longer hair grows downwards.
                const float depth = f.hairStyle == Hair::Long ? 86.0f : 40.0f;
                return RoundedBox(p, head + glm::vec2(0, depth * 0.5f),
                                  {hr.x + 12, hr.y * 0.5f + depth * 0.5f + 8}, 40);
            },
            hairShade);
    if (f.hairStyle == Hair::Afro)
        fill(
            [&](glm::vec2 p) {
                float d = Circle(p, head + glm::vec2(0, -8), hr.x + 26);
                // Ten bumps, 0.628 or about a tenth of a turn apart, give the outline its waves.
                // They reach 86 from the centre, against 76 for the main circle.
                for (int k = 0; k < 10; ++k) {
                    const float a = static_cast<float>(k) * 0.628f;
                    d = std::min(d, Circle(p,
                                           head + glm::vec2(0, -8) +
                                               (hr.x + 22) * glm::vec2(std::cos(a), std::sin(a)),
                                           14));
                }
                return d;
            },
            hair);
    if (f.hairStyle == Hair::Ponytail)
        fill(
            [&](glm::vec2 p) {
                // Only on the right, with its inner part hidden once the head is painted.
                return Ellipse(p, head + glm::vec2(hr.x + 6, -10), {16, 34});
            },
            hairShade);
    // The bun reaches down into the head's outline, so the head painted later leaves no gap under
    // it.
    if (f.hairStyle == Hair::Bun)
        fill([&](glm::vec2 p) { return Circle(p, head + glm::vec2(0, -hr.y - 6), 24); }, hair);

    // Shoulders with a collar, and the neck.
    auto body = [&](glm::vec2 p) { return RoundedBox(p, c + glm::vec2(0, 122), {94, 60}, 58); };
    fill(body, shirt);
    // Keeps the part of the body more than 30 pixels right of the middle, the side away from the
    // light.
    fill([&](glm::vec2 p) { return std::max(body(p), -(p.x - c.x - 30)); }, Shade(shirt, 0.85f));
    // The neck starts behind the chin, so it has to be painted before the head.
    const glm::vec2 neck = head + glm::vec2(0, hr.y + 6);
    fill([&](glm::vec2 p) { return RoundedBox(p, neck, {19, 22}, 9); }, skinShade);
    switch (f.collar) {
        case 1:  // v-neck
            fill(
                [&](glm::vec2 p) {
                    // A wedge that narrows going down: 13.5 pixels to each side at its top edge,
                    // 10 below the neck's centre, and a point at 40 below.
                    return std::max(std::abs(p.x - neck.x) - (neck.y + 40 - p.y) * 0.45f,
                                    neck.y + 10 - p.y);
                },
                skinShade);
            break;
        case 2:  // a shirt collar in white
            for (float side : {-1.0f, 1.0f})
                fill(
                    [&](glm::vec2 p) {
                        return Segment(p, neck + glm::vec2(side * 6, 18),
                                       neck + glm::vec2(side * 28, 14), 7.0f);
                    },
                    Hex("F4F1EA"));
            break;
        default:  // crew neck
            fill(
                [&](glm::vec2 p) {
                    // Of the whole ring only the lower arc is kept, which reads as a neckline.
                    return std::max(Ring(p, neck + glm::vec2(0, 4), 22.0f, 4.0f), neck.y + 8 - p.y);
                },
                Shade(shirt, 0.7f));
            break;
    }

    // Ears, head, and the shadow side of the face.
    for (float side : {-1.0f, 1.0f})
        fill(
            [&](glm::vec2 p) {
                // The ears are centred on the head's edge, and the head then covers their inner
                // halves.
                return Ellipse(p, head + glm::vec2(side * hr.x, 6), {11, 15});
            },
            side > 0 ? skinShade : skin);
    fill(headShape, skin);
    fill(
        [&](glm::vec2 p) {
            // The head minus a slightly larger ellipse moved up and left leaves a crescent, about
            // 12 pixels wide at the right and nothing at the left.
            return std::max(headShape(p),
                            -Ellipse(p, head + glm::vec2(-14, -6), hr + glm::vec2(2, 4)));
        },
        skinShade);

    // Hair on top of the head.
    const glm::vec2 top = head + glm::vec2(0, -hr.y);
    // Most styles here are a cap: an ellipse a little larger than the head, cut off at a hairline
    // so the face stays clear.
    switch (f.hairStyle) {
        case Hair::Crop:
            fill(
                [&](glm::vec2 p) {
                    return std::max(Ellipse(p, head, hr + glm::vec2(3, 4)), Above(p, head.y - 26));
                },
                hair);
            break;
        case Hair::SidePart:
            fill(
                [&](glm::vec2 p) {
                    // The hairline slopes: 50 pixels left of centre it is 13 above the head's
                    // centre, 50 pixels right it is 31 above.
                    const float line = head.y - 22 - (p.x - head.x) * 0.18f;
                    return std::max(Ellipse(p, head, hr + glm::vec2(4, 5)), Above(p, line));
                },
                hair);
            fill(
                [&](glm::vec2 p) {
                    return Segment(p, top + glm::vec2(-16, 6), top + glm::vec2(-10, 22), 1.6f);
                },
                hairShade);
            break;
        case Hair::Long:
        case Hair::Bob:
            fill(
                [&](glm::vec2 p) {
                    // The sine makes a wavy fringe between 14 and 26 pixels above the head's
                    // centre, one wave every 52 pixels or so.
                    const float fringe = head.y - 20 + 6 * std::sin((p.x - head.x) * 0.12f);
                    return std::max(Ellipse(p, head, hr + glm::vec2(5, 5)), Above(p, fringe));
                },
                hair);
            for (float side : {-1.0f, 1.0f})
                fill(
                    [&](glm::vec2 p) {
                        // Strands over the sides of the face, in the lighter tone, in front of the
                        // darker hair painted behind the head.
                        return RoundedBox(p, head + glm::vec2(side * (hr.x - 2), 8), {8, 34}, 8);
                    },
                    hair);
            break;
        case Hair::Bun:
        case Hair::Ponytail:
            fill(
                [&](glm::vec2 p) {
                    return std::max(Ellipse(p, head, hr + glm::vec2(3, 4)), Above(p, head.y - 22));
                },
                hair);
            fill(
                [&](glm::vec2 p) {
                    return Segment(p, top + glm::vec2(-30, 18), top + glm::vec2(20, 8), 1.4f);
                },
                hairShade);
            break;
        case Hair::Curly:
            fill(
                [&](glm::vec2 p) {
                    float d =
                        std::max(Ellipse(p, head, hr + glm::vec2(4, 5)), Above(p, head.y - 24));
                    for (int k = 0; k < 7; ++k) {
                        // The angles run from 3.6 to 5.76 radians. With y pointing down that is
                        // the upper half, so the curls go over the crown from left to right.
                        const float a = 3.6f + static_cast<float>(k) * 0.36f;
                        d = std::min(d, Circle(p,
                                               head + (hr - glm::vec2(4, 6)) *
                                                          glm::vec2(std::cos(a), std::sin(a)),
                                               15));
                    }
                    return d;
                },
                hair);
            break;
        case Hair::Afro:
            fill(
                [&](glm::vec2 p) {
                    // Just the hairline, since the bulk of this style was painted behind the head.
                    return std::max(Ellipse(p, head, hr + glm::vec2(2, 2)), Above(p, head.y - 28));
                },
                hair);
            break;
        case Hair::Spiky:
            fill(
                [&](glm::vec2 p) {
                    float d =
                        std::max(Ellipse(p, head, hr + glm::vec2(3, 4)), Above(p, head.y - 26));
                    // Five spikes with bases 18 pixels apart. Their tips lean outwards by 5 * k:
                    // the middle one stands straight, the outer ones lean by 10.
                    for (int k = -2; k <= 2; ++k) {
                        const glm::vec2 base = top + glm::vec2(k * 18.0f, 16);
                        d = std::min(d, Segment(p, base, base + glm::vec2(k * 5.0f, -24), 9.0f));
                    }
                    return d;
                },
                hair);
            break;
        case Hair::Bald:
            fill(
                [&](glm::vec2 p) {
                    // Keeps hair only where it is more than 38 pixels from the middle and no lower
                    // than 8 below the head's centre, which leaves a patch at each side and a bare
                    // crown.
                    return std::max(
                        Ellipse(p, head, hr + glm::vec2(3, 0)),
                        std::max(Above(p, head.y + 8), std::abs(p.x - head.x) * -1.0f + hr.x - 12));
                },
                hair);
            fill(
                [&](glm::vec2 p) {
                    return Ellipse(p, head + glm::vec2(-16, -34), {14, 7});
                },
                Mix(skin, glm::vec4(1.0f), 0.3f));
            break;
    }

    // Brows, eyes, nose, cheeks, mouth.
    const float eyeY = head.y + 4, eyeX = 19;
    for (float side : {-1.0f, 1.0f}) {
        // eyeY is a position in the picture, so head.y is taken off again to make it an offset.
        // The glasses repeat this sum to sit on the eyes.
        const glm::vec2 e = head + glm::vec2(side * eyeX, eyeY - head.y);
        fill([&](glm::vec2 p) { return Ellipse(p, e, {5.5f, 7.0f}); }, kInk);
        // The glint isn't mirrored by side, as both eyes catch the same light from the upper left.
        fill([&](glm::vec2 p) { return Circle(p, e + glm::vec2(-1.8f, -2.4f), 1.8f); },
             glm::vec4(1, 1, 1, 0.95f));
        // Raises just the right brow, by 4 pixels, to go with the smirk.
        const float lift = f.mouth == Mouth::Smirk && side > 0 ? -4.0f : 0.0f;
        fill(
            [&](glm::vec2 p) {
                return Segment(p, e + glm::vec2(-7 * side, -15 + lift),
                               e + glm::vec2(9 * side, -13 + lift), 2.8f);
            },
            Mix(hair, kInk, 0.5f));
        fill([&](glm::vec2 p) { return Circle(p, e + glm::vec2(side * 8, 17), 8.0f); },
             glm::vec4(0.92f, 0.35f, 0.35f, 0.22f));
        if (f.freckles)
            for (int k = 0; k < 3; ++k)
                fill(
                    [&](glm::vec2 p) {
                        // Three dots under each eye at 2, 7 and 12 pixels outwards, the middle one
                        // 4 lower, mirrored by side.
                        return Circle(
                            p, e + glm::vec2(side * (2.0f + k * 5.0f), 14.0f + (k % 2) * 4.0f),
                            1.6f);
                    },
                    Shade(skin, 0.7f));
    }
    fill(
        [&](glm::vec2 p) {
            // The bottom arc of a small ring serves as the nose.
            return std::max(Ring(p, head + glm::vec2(2, 14), 7.0f, 1.8f), -(p.y - (head.y + 16)));
        },
        Shade(skin, 0.7f));
    const glm::vec2 m = head + glm::vec2(0, 32);
    switch (f.mouth) {
        case Mouth::Smile:
            fill(
                [&](glm::vec2 p) {
                    // The ring's centre is 12 above the mouth, so its lowest point comes just
                    // below it. Cutting at m.y - 5 leaves a shallow curve.
                    return std::max(Ring(p, m + glm::vec2(0, -12), 15.0f, 2.6f),
                                    -(p.y - (m.y - 5)));
                },
                kInk);
            break;
        case Mouth::Grin:
            fill(
                [&](glm::vec2 p) {
                    return std::max(Circle(p, m + glm::vec2(0, -4), 14.0f), -(p.y - (m.y - 4)));
                },
                Hex("5A1E1E"));
            fill(
                [&](glm::vec2 p) {
                    // The same half disc as the dark mouth, cut again below m.y + 1, so the teeth
                    // are a strip 5 pixels high along the top.
                    return std::max({Circle(p, m + glm::vec2(0, -4), 14.0f), -(p.y - (m.y - 4)),
                                     p.y - (m.y + 1)});
                },
                Hex("FFFFFF"));
            fill(
                [&](glm::vec2 p) {
                    return Ellipse(p, m + glm::vec2(0, 7), {7, 3.5f});
                },
                Hex("D9686A"));
            break;
        case Mouth::Calm:
            fill(
                [&](glm::vec2 p) {
                    return Segment(p, m + glm::vec2(-10, 0), m + glm::vec2(10, 0), 2.4f);
                },
                kInk);
            break;
        case Mouth::Smirk:
            fill(
                [&](glm::vec2 p) {
                    // Moving the ring 4 pixels to the right makes the curve lopsided.
                    return std::max(Ring(p, m + glm::vec2(4, -14), 14.0f, 2.5f),
                                    -(p.y - (m.y - 6)));
                },
                kInk);
            break;
    }

    // Accessories.
    switch (f.extra) {
        case Extra::Glasses:
        case Extra::RoundGlasses:
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec2 e = head + glm::vec2(side * eyeX, eyeY - head.y);
                if (f.extra == Extra::RoundGlasses)
                    fill([&](glm::vec2 p) { return Ring(p, e, 13.0f, 2.2f); }, kInk);
                else
                    fill(
                        [&](glm::vec2 p) {
                            // The absolute value turns the solid box into an outline reaching 2.2
                            // pixels to each side of its edge.
                            return std::abs(RoundedBox(p, e, {15, 11}, 4)) - 2.2f;
                        },
                        kInk);
                // A faint white tint that lets the eye underneath show through.
                fill(
                    [&](glm::vec2 p) {
                        return RoundedBox(p, e, {13, 9}, 3);
                    },
                    glm::vec4(1, 1, 1, 0.14f));
            }
            fill(
                [&](glm::vec2 p) {
                    // The bridge spans the gap between the lenses: a round one of radius 13,
                    // centred 19 out, has its inner edge at 6.
                    return Segment(p, head + glm::vec2(-6, eyeY - head.y - 2),
                                   head + glm::vec2(6, eyeY - head.y - 2), 2.0f);
                },
                kInk);
            break;
        case Extra::Beard:
            fill(
                [&](glm::vec2 p) {
                    // Along the jaw from ear to ear, below the cheeks, open at the mouth.
                    const float jaw = head.y + 26 - 0.012f * (p.x - head.x) * (p.x - head.x);
                    // The jaw line is 26 below the head's centre in the middle and climbs to 4
                    // above it 50 pixels out, near the ears. The mouth is already painted, so the
                    // last term cuts a hole to keep it visible.
                    return std::max({Ellipse(p, head + glm::vec2(0, 6), hr + glm::vec2(3, 6)),
                                     -(p.y - jaw), -Ellipse(p, m + glm::vec2(0, -2), {13, 7})});
                },
                hair);
            break;
        case Extra::Moustache:
            for (float side : {-1.0f, 1.0f})
                fill(
                    [&](glm::vec2 p) {
                        return Ellipse(p, m + glm::vec2(side * 9, -9), {11, 4.5f});
                    },
                    hair);
            break;
        case Extra::Earrings:
            for (float side : {-1.0f, 1.0f})
                fill(
                    [&](glm::vec2 p) {
                        // Just below the ear, whose lowest point is 21 under the head's centre.
                        return Circle(p, head + glm::vec2(side * (hr.x + 1), 22), 4.5f);
                    },
                    Hex("F2C94C"));
            break;
        case Extra::Beanie:
            // The largest shirt colour value is C4, or 196, and 1.25 times that is 245, so
            // brightening stays within range.
            fill(
                [&](glm::vec2 p) {
                    return std::max(Ellipse(p, head + glm::vec2(0, -4), hr + glm::vec2(6, 6)),
                                    Above(p, head.y - 24));
                },
                Shade(shirt, 1.25f));
            fill(
                [&](glm::vec2 p) {
                    // The brim covers the cap's cut edge.
                    return RoundedBox(p, head + glm::vec2(0, -28), {hr.x + 6, 8}, 6);
                },
                Shade(shirt, 1.0f));
            fill([&](glm::vec2 p) { return Circle(p, top + glm::vec2(0, -8), 11); }, Hex("F4F1EA"));
            break;
        case Extra::Headband:
            fill(
                [&](glm::vec2 p) {
                    // A band 10 pixels high, centred 30 above the head's centre. The ellipse is
                    // wider than the head, so the band also goes over the hair.
                    return std::max(Ellipse(p, head, hr + glm::vec2(5, 5)),
                                    std::abs(p.y - (head.y - 30)) - 5.0f);
                },
                Hex("E85D5D"));
            break;
        case Extra::None:
            break;
    }
    return r;
}

}  // namespace spritegen
