/*
 * Paints the interface's sprites in code by laying anti-aliased shapes over one another on a
 * Raster, from the shadow at the back to the highlights in front. The sprite functions pass a
 * painter to Make, which has PaintedSprite run it at once and keep it for repaints, then sets the
 * slicing border. Finished sprites stay in function-local statics, so the painting is done on a
 * function's first call and later callers share the same Sprite objects. Painters use fixed sizes,
 * colours and noise seeds, so a repaint gives the same picture.
 */
#include "content/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "content/ui/Raster.h"

namespace content::ui {

using platform::ui::Sprite;
using platform::ui::SpriteRef;

namespace palette {
glm::vec4 Ink() {
    return Hex("2B1A0E");
}
glm::vec4 Cream() {
    return Hex("F6EBD0");
}
glm::vec4 Brass() {
    return Hex("E2BE62");
}
glm::vec4 Felt() {
    return Hex("2E7D4F");
}
// An alpha of 0.66 lets about a third of the scene behind show through.
glm::vec4 Backdrop() {
    return Hex("0E0804", 0.66f);
}
}  // namespace palette

// The painter runs once here, so that the sprite's size and its first pixels come from the same
// raster. The stored closure hands back pixels without a size, so a painter whose dimensions
// changed between runs would no longer match the width and height recorded here.
SpriteRef PaintedSprite(std::string name, std::function<Raster()> paint) {
    const Raster first = paint();
    // Moving `paint` away is fine at this point, because `first` was painted before it and the
    // other arguments read only `first`.
    return std::make_shared<Sprite>(std::move(name), first.width(), first.height(), first.ToRGBA8(),
                                    [paint = std::move(paint)] { return paint().ToRGBA8(); });
}

namespace {

SpriteRef Make(const char* name, glm::vec4 border, std::function<Raster()> paint) {
    SpriteRef s = PaintedSprite(name, std::move(paint));
    // The border also decides how the sprite is drawn: MakeImage picks the sliced type for a
    // non-zero border, and a zero one leaves the picture in one piece.
    s->border = border;
    return s;
}

// Walnut with horizontal grain.
glm::vec4 Wood(glm::vec2 p, glm::vec4 dark, glm::vec4 light, std::uint32_t seed) {
    // The noise is sampled about 17 times more densely in y than in x, which draws it out into
    // horizontal streaks. The weights 0.7 and 0.3 add up to 1, so the grain stays in [0, 1] as a
    // mixing factor; the shifted seed keeps the fine layer from repeating the coarse one.
    const float grain = Noise({p.x * 0.02f, p.y * 0.35f}, seed) * 0.7f +
                        Noise({p.x * 0.08f, p.y * 1.3f}, seed + 7) * 0.3f;
    return Mix(dark, light, grain);
}

// Brass from light at the top to dark at the bottom.
glm::vec4 BrassAt(glm::vec2 p, float top, float bottom) {
    // The divisor is held at 1 or more, so equal `top` and `bottom` do not divide by zero. Pixels
    // above or below the range take the end colours.
    const float t = std::clamp((p.y - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f);
    const glm::vec4 light = Hex("F2D98C"), mid = Hex("C9A14A"), dark = Hex("7E5E22");
    // Two ramps meet at `mid`, where t is 0.45. With top 4 and bottom 156, y = 80 gives t = 0.5,
    // which is 0.05 / 0.55, or about 9%, of the way from `mid` to `dark`.
    return t < 0.45f ? Mix(light, mid, t / 0.45f) : Mix(mid, dark, (t - 0.45f) / 0.55f);
}

}  // namespace

SpriteRef FrameSprite() {
    // The border must enclose the rounded corners, or slicing would stretch them. The box starts 4
    // pixels in with a radius of 44, so its curve ends at 48, inside the border of 56.
    static SpriteRef s = Make("WindowFrame", glm::vec4(56), [] {
        const int n = 160;
        const glm::vec2 c(n / 2.0f), half(n / 2.0f - 4.0f);
        Raster r(n, n);
        // A soft shadow under the frame, then the brass rim, then the wood.
        r.Fill([&](glm::vec2 p) { return RoundedBox(p, c + glm::vec2(0, 3), half, 44.0f) - 2.0f; },
               glm::vec4(0, 0, 0, 0.35f));
        r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, half - glm::vec2(2), 40.0f); },
               [&](glm::vec2 p) { return BrassAt(p, 4, n - 4); });
        // Nine pixels further in than the brass, with a radius smaller by the same nine, so the
        // rim keeps an even width around the corners. The wood goes two pixels further in, leaving
        // this colour as a thin dark line.
        r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, half - glm::vec2(11), 31.0f); },
               Hex("241409"));
        r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, half - glm::vec2(13), 29.0f); },
               [&](glm::vec2 p) {
                   // Grain that varies only downwards, so the sliced middle joins its sides
                   // without a seam however far it is stretched.
                   glm::vec4 w = Wood(glm::vec2(0.0f, p.y), Hex("4A2A16"), Hex("7A4A28"), 11);
                   // A lighter top, as if lit from above.
                   return Mix(w, Hex("8C5A32"), std::clamp(0.25f - p.y / n * 0.5f, 0.0f, 0.25f));
               });
        return r;
    });
    return s;
}

SpriteRef PanelSprite() {
    static SpriteRef s = Make("Panel", glm::vec4(30), [] {
        const int n = 96;
        const glm::vec2 c(n / 2.0f);
        Raster r(n, n);
        r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, glm::vec2(n / 2.0f - 2), 22.0f); },
               Hex("B08A55"));
        r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, glm::vec2(n / 2.0f - 5), 19.0f); },
               [&](glm::vec2 p) {
                   // Noise gives up to 0.6 and height up to 0.4, so the mixing factor stays within
                   // [0, 1] while the panel darkens slightly towards the bottom.
                   return Mix(Hex("F3E6C8"), Hex("E6D3AA"),
                              Noise(p * 0.05f, 3) * 0.6f + p.y / n * 0.4f);
               });
        return r;
    });
    return s;
}

SpriteRef RowSprite() {
    // The corners end at y = 4 + 12 = 16, exactly at the border. A larger radius needs a larger
    // border.
    static SpriteRef s = Make("Row", glm::vec4(16), [] {
        const int n = 64;
        Raster r(n, n);
        r.Fill(
            [&](glm::vec2 p) {
                return RoundedBox(p, glm::vec2(n / 2.0f), glm::vec2(n / 2.0f - 2, n / 2.0f - 4),
                                  12.0f);
            },
            Hex("F3E6C8", 0.92f));
        // A thin line at y = 59, just inside the row's lower edge at 60. It lies in the bottom
        // border band, which starts at 48, so a taller row does not thicken it.
        r.Fill(
            [&](glm::vec2 p) {
                return RoundedBox(p, glm::vec2(n / 2.0f, n - 5.0f), glm::vec2(n / 2.0f - 10, 0.6f),
                                  0.5f);
            },
            Hex("B08A55", 0.6f));
        return r;
    });
    return s;
}

SpriteRef ButtonSprite(ButtonStyle style) {
    auto build = [](ButtonStyle st) {
        const char* names[] = {"ButtonBrass", "ButtonFelt", "ButtonWood"};
        // The style is captured by value because the painter outlives this call; a reference would
        // dangle by the time of a repaint. The enum value indexes `names`, so the two must keep
        // the same order.
        return Make(names[static_cast<int>(st)], glm::vec4(44, 46, 44, 46), [st] {
            const int w = 144, h = 104;
            // The box covers y from 5 to 99. Its shadow, moved down by 4, ends at 103 and still
            // fits the height of 104.
            const glm::vec2 c(w / 2.0f, h / 2.0f), half(w / 2.0f - 3.0f, h / 2.0f - 5.0f);
            Raster r(w, h);
            r.Fill([&](glm::vec2 p) { return RoundedBox(p, c + glm::vec2(0, 4), half, 34.0f); },
                   glm::vec4(0, 0, 0, 0.4f));
            r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, half, 34.0f); },
                   [&](glm::vec2 p) { return BrassAt(p, 5, h - 5); });
            const glm::vec2 inner = half - glm::vec2(6);
            r.Fill([&](glm::vec2 p) { return RoundedBox(p, c, inner, 28.0f); },
                   [&](glm::vec2 p) {
                       // Runs from 0 at the top of the inner face, y = 11, to 1 at its bottom, y =
                       // 93.
                       const float t = (p.y - 11.0f) / (h - 22.0f);
                       switch (st) {
                           case ButtonStyle::Felt:
                               return Mix(Hex("3E9A62"), Hex("1F5A3A"), t);
                           case ButtonStyle::Wood:
                               return Mix(Wood(p, Hex("6B4226"), Hex("8E5A33"), 5), Hex("3B2314"),
                                          t * 0.6f);
                           default:
                               // This ramp is longer than the rim's, so the face stays lighter
                               // than the rim beside it: at y = 52 the face is at t = 0.42 and the
                               // rim at 0.5.
                               return BrassAt(p, 0, h + 20);
                       }
                   });
            // A glossy band on the upper half.
            r.Fill(
                [&](glm::vec2 p) {
                    // Centred at y = 31.5 with a half height of 17.2, the band ends near y = 48.7,
                    // just above the button's middle at 52.
                    return RoundedBox(p, c - glm::vec2(0, inner.y * 0.5f),
                                      glm::vec2(inner.x - 8, inner.y * 0.42f), 20.0f);
                },
                glm::vec4(1, 1, 1, 0.16f));
            return r;
        });
    };
    // All three styles are painted on the first call, whichever is asked for. The order must
    // follow ButtonStyle, whose value is the index below.
    static SpriteRef sprites[3] = {build(ButtonStyle::Brass), build(ButtonStyle::Felt),
                                   build(ButtonStyle::Wood)};
    return sprites[static_cast<int>(style)];
}

SpriteRef CloseSprite() {
    static SpriteRef s = Make("Close", glm::vec4(0), [] {
        const int n = 112;
        const glm::vec2 c(n / 2.0f);
        Raster r(n, n);
        r.Fill([&](glm::vec2 p) { return Circle(p, c + glm::vec2(0, 3), 50.0f); },
               glm::vec4(0, 0, 0, 0.4f));
        r.Fill([&](glm::vec2 p) { return Circle(p, c, 50.0f); },
               [&](glm::vec2 p) { return BrassAt(p, 6, n - 6); });
        r.Fill([&](glm::vec2 p) { return Circle(p, c, 42.0f); },
               [&](glm::vec2 p) { return Mix(Hex("7A2E1C"), Hex("4A170C"), p.y / n); });
        const float a = 19.0f;
        r.Fill(
            [&](glm::vec2 p) {
                // The smaller of two distances describes the union of two shapes, so both strokes
                // are painted in one pass as a single cross.
                return std::min(Segment(p, c + glm::vec2(-a, -a), c + glm::vec2(a, a), 6.5f),
                                Segment(p, c + glm::vec2(-a, a), c + glm::vec2(a, -a), 6.5f));
            },
            Hex("F6EBD0"));
        return r;
    });
    return s;
}

SpriteRef SwitchTrackSprite() {
    // The border takes up the full height of 88 and leaves a middle strip 88 pixels wide, so only
    // the width has a part to stretch, between two round ends.
    static SpriteRef s = Make("SwitchTrack", glm::vec4(44), [] {
        const int w = 176, h = 88;
        Raster r(w, h);
        r.Fill(
            [&](glm::vec2 p) {
                return RoundedBox(p, glm::vec2(w / 2.0f, h / 2.0f),
                                  glm::vec2(w / 2.0f - 2, h / 2.0f - 2), 42.0f);
            },
            [&](glm::vec2 p) { return BrassAt(p, 2, h - 2); });
        // The radius equals the half height, 36, which makes the ends full semicircles. The
        // gradient runs from dark to lighter downwards, opposite to the brass, so the groove looks
        // sunken.
        r.Fill(
            [&](glm::vec2 p) {
                return RoundedBox(p, glm::vec2(w / 2.0f, h / 2.0f),
                                  glm::vec2(w / 2.0f - 8, h / 2.0f - 8), 36.0f);
            },
            [&](glm::vec2 p) { return Mix(Hex("1A0F07"), Hex("3B2314"), p.y / h); });
        return r;
    });
    return s;
}

SpriteRef SwitchHandleSprite() {
    static SpriteRef s = Make("SwitchHandle", glm::vec4(0), [] {
        const int n = 88;
        const glm::vec2 c(n / 2.0f);
        Raster r(n, n);
        // The shadow is one pixel larger than the disc and two lower, so it shows mainly along the
        // bottom and ends at y = 84, inside the canvas.
        r.Fill([&](glm::vec2 p) { return Circle(p, c + glm::vec2(0, 2), 38.0f); },
               glm::vec4(0, 0, 0, 0.45f));
        r.Fill([&](glm::vec2 p) { return Circle(p, c, 37.0f); },
               [&](glm::vec2 p) { return BrassAt(p, 7, n - 7); });
        r.Fill([&](glm::vec2 p) { return Ring(p, c, 28.0f, 1.2f); },
               glm::vec4(0.35f, 0.25f, 0.08f, 0.5f));
        return r;
    });
    return s;
}

SpriteRef SwitchHandleActiveSprite() {
    static SpriteRef s = Make("SwitchHandleActive", glm::vec4(0), [] {
        const int n = 88;
        const glm::vec2 c(n / 2.0f);
        Raster r(n, n);
        // Same centre and radius as the brass disc in SwitchHandleSprite. MakeSwitch lays this
        // sprite over that one at equal size, so it covers the brass and leaves the shadow
        // visible.
        r.Fill([&](glm::vec2 p) { return Circle(p, c, 37.0f); },
               [&](glm::vec2 p) { return Mix(Hex("5CC985"), Hex("1F6A40"), p.y / n); });
        r.Fill([&](glm::vec2 p) { return Circle(p, c - glm::vec2(0, 12), 18.0f); },
               glm::vec4(1, 1, 1, 0.22f));
        return r;
    });
    return s;
}

std::vector<SpriteRef> TabSprites() {
    static std::vector<SpriteRef> tabs = [] {
        std::vector<SpriteRef> out;
        const char* names[] = {"TabSelected", "TabPlain", "TabRightOfSelected", "TabLeftOfSelected",
                               "TabBetween"};
        // The position in the list is the look's number, which MakeTabs and the tab view use to
        // pick sprites, so a new look belongs at the end.
        for (int look = 0; look < 5; ++look) {
            out.push_back(Make(names[look], glm::vec4(40, 8, 40, 40), [look] {
                const int w = 208, h = 104;
                Raster r(w, h);
                const bool selected = look == 0;
                // Rounded at the top only: the box reaches below the sprite's bottom edge.
                auto shape = [&](glm::vec2 p) {
                    // The box runs from y = 2 to y = 142, so its lower corners begin at 112, below
                    // the canvas height of 104, and the sides leave the picture straight.
                    return RoundedBox(p, glm::vec2(w / 2.0f, h / 2.0f + 20.0f),
                                      glm::vec2(w / 2.0f - 3, h / 2.0f + 18.0f), 30.0f);
                };
                r.Fill(shape, [&](glm::vec2 p) { return BrassAt(p, 0, h * 2.0f); });
                // Adding 5 to a distance shrinks the shape by 5 pixels. That leaves a brass rim on
                // the top and sides but none at the bottom, where the shape continues past the
                // canvas.
                r.Fill([&](glm::vec2 p) { return shape(p) + 5.0f; },
                       [&](glm::vec2 p) {
                           return selected ? Wood(p, Hex("6B4226"), Hex("9A6438"), 21)
                                           : Wood(p, Hex("2E1A0D"), Hex("4A2C18"), 23);
                       });
                // The shadow falls on the side facing the selected tab: the left for look 2, the
                // right for look 3, both for look 4.
                const bool shadowLeft = look == 2 || look == 4,
                           shadowRight = look == 3 || look == 4;
                if (shadowLeft || shadowRight) {
                    r.Fill(shape, [&](glm::vec2 p) {
                        float a = 0.0f;
                        // Fades out over 40 pixels, the width of the side border, so the stretched
                        // middle stays free of shadow. At x = 10 the strength is 0.75, giving an
                        // alpha of about 0.41.
                        if (shadowLeft) a = std::max(a, 1.0f - p.x / 40.0f);
                        if (shadowRight) a = std::max(a, 1.0f - (w - p.x) / 40.0f);
                        return glm::vec4(0, 0, 0, std::clamp(a, 0.0f, 1.0f) * 0.55f);
                    });
                }
                return r;
            }));
        }
        return out;
    }();
    return tabs;
}

SpriteRef DiscSprite() {
    static SpriteRef s = Make("Disc", glm::vec4(0), [] {
        const int n = 128;
        Raster r(n, n);
        // A radius of 63 on a half width of 64 keeps one pixel free for the soft edge.
        r.Fill([&](glm::vec2 p) { return Circle(p, glm::vec2(n / 2.0f), n / 2.0f - 1.0f); },
               glm::vec4(1.0f));
        return r;
    });
    return s;
}

SpriteRef CrownSprite() {
    static SpriteRef s = Make("Crown", glm::vec4(0), [] {
        const int w = 240, h = 180;
        Raster r(w, h);
        // Points as thick strokes from the band up to their tips, jewels on the tips.
        const glm::vec2 tips[3] = {{40, 40}, {120, 22}, {200, 40}};
        const glm::vec2 feet[3] = {{60, 140}, {120, 140}, {180, 140}};
        auto crown = [&](glm::vec2 p) {
            // Taking the minimum with each stroke joins the points to the band as one outline. The
            // middle stroke is 22 wide to each side instead of 24, so with its tip at y = 22 it
            // just reaches the canvas top.
            float d = RoundedBox(p, {120, 140}, {96, 26}, 10);
            for (int i = 0; i < 3; ++i)
                d = std::min(d, Segment(p, feet[i], tips[i], 24.0f - float(i % 2) * 2.0f));
            return d;
        };
        // Evaluating the shape 5 pixels higher moves its picture 5 pixels down.
        r.Fill([&](glm::vec2 p) { return crown(p - glm::vec2(0, 5)); }, glm::vec4(0, 0, 0, 0.35f));
        r.Fill(crown, [&](glm::vec2 p) { return BrassAt(p, 10, h - 10); });
        for (const glm::vec2 tip : tips)
            r.Fill([&](glm::vec2 p) { return Circle(p, tip, 14); }, Hex("C0392B"));
        r.Fill([&](glm::vec2 p) { return Circle(p, {120, 140}, 13); }, Hex("2E7D4F"));
        return r;
    });
    return s;
}

SpriteRef FireworksSprite() {
    static SpriteRef s = Make("Fireworks", glm::vec4(0), [] {
        const int w = 512, h = 256;
        Raster r(w, h);
        struct Burst {
            glm::vec2 centre;
            float radius;
            const char* colour;
        };
        // A burst reaches its radius plus 4 pixels for the spark heads, and must fit the canvas or
        // it is cropped. The lowest one allows for 200 + 52 + 4 = 256, the full height.
        const Burst bursts[] = {{{80, 80}, 62, "F2D20B"},
                                {{250, 60}, 48, "E25B45"},
                                {{420, 90}, 70, "7BD389"},
                                {{160, 190}, 44, "F5F1E9"},
                                {{350, 200}, 52, "F2D20B"}};
        for (const Burst& b : bursts) {
            const glm::vec4 colour = Hex(b.colour);
            for (int k = 0; k < 14; ++k) {
                const float a = 6.2831853f * float(k) / 14.0f;
                const glm::vec2 dir(std::cos(a), std::sin(a));
                // Streaks begin at 35% of the radius and leave the centre empty: for a radius of
                // 62 they run from 21.7 to 62.
                const glm::vec2 from = b.centre + dir * (b.radius * 0.35f);
                const glm::vec2 to = b.centre + dir * b.radius;
                // A spark is a few pixels across on a canvas of 131,072: only its own box is
                // looked at, with room for the soft edge.
                const glm::vec2 reach(2.2f + 2.0f), tip(4.0f + 2.0f);
                // The ends are sorted per axis, since a spark may point left or up and the box
                // needs its smaller corner first. The first spark's box is about 49 by 8 pixels.
                r.Fill([&](glm::vec2 p) { return Segment(p, from, to, 2.2f); },
                       [&](glm::vec2 p) {
                           // The streak fades outwards, from an alpha of 0.85 at its inner end to
                           // 0.2 at the tip.
                           const float t = glm::length(p - b.centre) / b.radius;
                           return glm::vec4(glm::vec3(colour), std::clamp(1.2f - t, 0.0f, 1.0f));
                       },
                       glm::min(from, to) - reach, glm::max(from, to) + reach);
                // Painted after the streak, so the opaque head covers its faded end.
                r.Fill([&](glm::vec2 p) { return Circle(p, to, 4.0f); },
                       [&](glm::vec2) { return colour; }, to - tip, to + tip);
            }
        }
        return r;
    });
    return s;
}

}  // namespace content::ui
