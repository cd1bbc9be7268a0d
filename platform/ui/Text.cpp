/*
 * Lays out a label in canvas pixels and turns the result into glyph quads. Draw and the caret and
 * count queries go through LayoutIn, which picks a font size and leaves the work to LayoutAt; that
 * one parses the markup, measures, breaks lines and places glyphs. One layout is cached, so a
 * reference returned by either is overwritten by the next call with other inputs. LineOrigin turns
 * lines into positions in the object's rectangle, with y pointing up, dividing pixels by the
 * canvas scale to get layout units.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UISystem.h"

namespace platform::ui {

// The widest line and the sum of the line heights, brought from pixels to layout units. Three
// lines of 40 pixels at a scale of 2 are 60 units high.
glm::vec2 Text::Layout::Size() const {
    float w = 0.0f;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    const float h = lines.empty() ? 0.0f : lineHeight * static_cast<float>(lines.size());
    return glm::vec2(w, h) / canvasScale;
}

const Text::Layout& Text::GetLayout(FontLibrary& fonts, float canvasScale, float width) {
    return LayoutAt(fonts, canvasScale, width, fontSize);
}

bool Text::Fits(const Layout& layout, glm::vec2 size) {
    // Half a pixel of slack: sizes are whole pixels, rectangles are not.
    const float slack = 0.5f / layout.canvasScale;
    const glm::vec2 used = layout.Size();
    return !layout.wordCut && used.x <= size.x + slack && used.y <= size.y + slack;
}

// Tries sizes from fontSize downwards until Fits accepts one or minFontSize is reached; at the
// floor the layout is returned even if it overflows. A floor of 0, or one not below fontSize,
// turns shrinking off.
const Text::Layout& Text::LayoutIn(FontLibrary& fonts, float canvasScale, glm::vec2 size) {
    if (minFontSize <= 0.0f || minFontSize >= fontSize) {
        return LayoutAt(fonts, canvasScale, size.x, fontSize);
    }
    const float wrapWidth = wordWrapping ? size.x : -1.0f;
    const Key key{text,        fontSize,     wrapWidth, lineSpacing,
                  canvasScale, wordWrapping, richText,  bold};
    const FitKey& k = fitKey_;
    if (k.key.text == text && k.key.fontSize == fontSize && k.key.width == wrapWidth &&
        k.key.lineSpacing == lineSpacing && k.key.canvasScale == canvasScale &&
        k.key.wrap == wordWrapping && k.key.rich == richText && k.key.bold == bold &&
        k.minFontSize == minFontSize && k.height == size.y) {
        // Just the chosen size is remembered here. GetLayout may have put another size into the
        // one cached layout since, in which case LayoutAt builds this one again.
        return LayoutAt(fonts, canvasScale, size.x, fitted_);
    }
    // Down a pixel at a time: glyph widths are hinted per pixel size, so a proportional guess
    // can land a pixel too wide. The first step jumps by the width's ratio.
    const float scale = canvasScale > 0.0f ? canvasScale : 1.0f;
    float chosen = fontSize;
    const Layout* layout = &LayoutAt(fonts, canvasScale, size.x, chosen);
    if (!Fits(*layout, size) && !wordWrapping && layout->Size().x > 0.0f) {
        chosen = std::max(minFontSize, chosen * std::min(1.0f, size.x / layout->Size().x));
        layout = &LayoutAt(fonts, canvasScale, size.x, chosen);
    }
    while (!Fits(*layout, size) && chosen > minFontSize) {
        // Steps are taken in pixels, as LayoutAt rounds to whole ones: 24 units at a scale of 1.5
        // are 36 pixels, so the next try is 35 pixels, or 23.33 units.
        const float px = std::round(chosen * scale) - 1.0f;
        chosen = std::max(minFontSize, px / scale);
        layout = &LayoutAt(fonts, canvasScale, size.x, chosen);
    }
    fitKey_ = FitKey{key, minFontSize, size.y};
    fitted_ = chosen;
    return *layout;
}

// Returns the cached layout while its inputs match; otherwise rebuilds it in three passes: measure
// the characters, split them into ranges of lines, then place the glyphs. Without a regular face
// the result has no lines.
const Text::Layout& Text::LayoutAt(FontLibrary& fonts, float canvasScale, float width, float size) {
    const float wrapWidth = wordWrapping ? width : -1.0f;
    // Compared field by field: building a key would copy the text every frame.
    if (key_.text == text && key_.fontSize == size && key_.width == wrapWidth &&
        key_.lineSpacing == lineSpacing && key_.canvasScale == canvasScale &&
        key_.wrap == wordWrapping && key_.rich == richText && key_.bold == bold) {
        return layout_;
    }
    key_ = Key{text, size, wrapWidth, lineSpacing, canvasScale, wordWrapping, richText, bold};

    layout_ = Layout{};
    layout_.canvasScale = canvasScale > 0.0f ? canvasScale : 1.0f;
    const int px = std::max(1, static_cast<int>(std::lround(size * layout_.canvasScale)));
    layout_.pixelSize = px;
    FontFace* regular = fonts.Face(px, false);
    FontFace* boldFace = fonts.Face(px, true);
    if (!regular) return layout_;
    if (!boldFace) boldFace = regular;
    layout_.lineHeight = static_cast<float>(regular->lineSkip()) * lineSpacing;
    layout_.ascent = static_cast<float>(regular->ascent());

    const std::vector<StyledChar> chars = ParseRichText(text, richText, bold);
    layout_.characters = static_cast<int>(chars.size());
    const std::size_t n = chars.size();
    std::vector<float> advance(n, 0.0f);
    std::vector<char32_t> drawn(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        FontFace* face = chars[i].bold ? boldFace : regular;
        const Glyph& g = face->GetGlyph(chars[i].codepoint);
        // The face may answer with another glyph than the one asked for. Its own codepoint is
        // kept, as Draw looks the glyph up by it.
        drawn[i] = g.codepoint;
        advance[i] = g.advance;
        // Kerning goes into the advance of the character before, so the line widths and positions
        // below include it by plain addition. A pair of different weights comes from two faces and
        // gets none.
        if (i > 0 && chars[i - 1].bold == chars[i].bold && chars[i - 1].codepoint != U'\n') {
            advance[i - 1] += face->Kerning(chars[i - 1].codepoint, chars[i].codepoint);
        }
    }

    // A width of zero or less switches wrapping off below, which is how PreferredSize measures
    // unbroken lines.
    const float maxWidth = wordWrapping ? width * layout_.canvasScale : -1.0f;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t start = 0;
    std::ptrdiff_t lastSpace = -1;
    float lineWidth = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = chars[i].codepoint;
        if (c == U'\n') {
            ranges.emplace_back(start, i);
            start = i + 1;
            lineWidth = 0.0f;
            lastSpace = -1;
            continue;
        }
        // A blank may run past the edge without starting a line, and a line takes at least one
        // character, so a width narrower than a glyph still makes progress.
        if (maxWidth > 0.0f && c != U' ' && i > start && lineWidth + advance[i] > maxWidth) {
            if (lastSpace >= static_cast<std::ptrdiff_t>(start)) {
                // The blank at the break belongs to neither line. With 10-pixel characters and a
                // limit of 35, "ab cd" overflows at c (30 + 10), giving the ranges "ab" and "cd".
                ranges.emplace_back(start, static_cast<std::size_t>(lastSpace));
                start = static_cast<std::size_t>(lastSpace) + 1;
            } else {
                ranges.emplace_back(start, i);
                start = i;
                layout_.wordCut = true;
            }
            lastSpace = -1;
            lineWidth = 0.0f;
            // Characters already passed since the break move to the new line, so their width is
            // counted again.
            for (std::size_t k = start; k < i; ++k)
                lineWidth += advance[k];
        }
        if (c == U' ') lastSpace = static_cast<std::ptrdiff_t>(i);
        lineWidth += advance[i];
    }
    // The rest forms the last line, even when empty: an empty text or one ending in a newline
    // still has a line for the caret.
    ranges.emplace_back(start, n);

    for (std::size_t li = 0; li < ranges.size(); ++li) {
        Line line;
        line.first = static_cast<int>(layout_.glyphs.size());
        float x = 0.0f, inked = 0.0f;
        for (std::size_t i = ranges[li].first; i < ranges[li].second; ++i) {
            PlacedGlyph g{drawn[i],
                          chars[i].bold,
                          chars[i].color.has_value(),
                          chars[i].color.value_or(glm::vec4(1.0f)),
                          static_cast<int>(li),
                          x,
                          advance[i],
                          static_cast<int>(i)};
            layout_.glyphs.push_back(g);
            x += advance[i];
            // Trailing blanks get glyphs but no width, so they do not shift centred or
            // right-aligned lines.
            if (chars[i].codepoint != U' ') inked = x;
        }
        line.width = inked;
        line.end = static_cast<int>(layout_.glyphs.size());
        layout_.lines.push_back(line);
    }
    return layout_;
}

// The left end and top of a line in rect's space; the two switches handle the horizontal and the
// vertical part of the alignment. A block of 40 units centred in a height of 100 starts 30 below
// the top. Text larger than the rectangle makes the difference negative and spills over its edges.
glm::vec2 Text::LineOrigin(const Layout& layout, const Rect& rect, int line) const {
    const float s = layout.canvasScale;
    const float lineW = layout.lines.empty() ? 0.0f : layout.lines[line].width / s;
    const float blockH = layout.lineHeight * static_cast<float>(layout.lines.size()) / s;
    float x = rect.x, top = rect.y + rect.height;
    switch (alignment) {
        case TextAlignment::Top:
        case TextAlignment::Center:
        case TextAlignment::Bottom:
            x += (rect.width - lineW) * 0.5f;
            break;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            x += rect.width - lineW;
            break;
        default:
            break;
    }
    switch (alignment) {
        case TextAlignment::Left:
        case TextAlignment::Center:
        case TextAlignment::Right:
            top -= (rect.height - blockH) * 0.5f;
            break;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            top -= rect.height - blockH;
            break;
        default:
            break;
    }
    return {x, top - layout.lineHeight * static_cast<float>(line) / s};
}

namespace {

struct Env {
    FontLibrary* fonts = nullptr;
    float scale = 1.0f;
    Rect rect;
};

// Gathers what a query outside drawing needs. A part that is not found keeps its default: no
// fonts, a scale of 1, an empty rectangle.
Env EnvOf(Text& t) {
    Env env;
    if (UISystem* ui = UISystem::Find(t.world())) env.fonts = &ui->fonts();
    if (auto* canvas = t.object().GetComponentInParent<Canvas>()) env.scale = canvas->scaleFactor();
    if (auto* rt = t.object().GetComponent<RectTransform>()) env.rect = rt->rect();
    return env;
}

}  // namespace

// False, with `out` untouched, when the world has no interface system and so no fonts.
bool Text::CurrentLayout(const Layout*& out) {
    Env env = EnvOf(*this);
    if (!env.fonts) return false;
    out = &LayoutIn(*env.fonts, env.scale, {env.rect.width, env.rect.height});
    return true;
}

Rect Text::TextRect(const Layout& layout, const Rect& rect) const {
    if (layout.lines.empty()) return {rect.x, rect.y, 0.0f, 0.0f};
    const float s = layout.canvasScale;
    float left = 0.0f, right = 0.0f;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const float x = LineOrigin(layout, rect, static_cast<int>(i)).x;
        const float w = layout.lines[i].width / s;
        // The first line sets both edges; starting from 0 would stretch the box to the origin.
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x + w : std::max(right, x + w);
    }
    const float top = LineOrigin(layout, rect, 0).y;
    const float height = layout.lineHeight * static_cast<float>(layout.lines.size()) / s;
    return {left, top - height, right - left, height};
}

glm::vec2 Text::PreferredSize() {
    Env env = EnvOf(*this);
    if (!env.fonts) return glm::vec2(0.0f);
    // The width is copied out before the second call, which may overwrite the same cached layout.
    // Both measure at fontSize, without shrink-to-fit.
    const float width = GetLayout(*env.fonts, env.scale, -1.0f).Size().x;
    const float height = GetLayout(*env.fonts, env.scale, env.rect.width).Size().y;
    return {width, height};
}

int Text::CharacterCount() {
    const Layout* layout = nullptr;
    return CurrentLayout(layout) ? layout->characters : 0;
}

// Starts from the end of the last line and moves to the first glyph whose source is at or after
// `index`. An index whose character has no glyph, such as a blank dropped at a wrap, therefore
// takes the place of the next glyph. Without a layout the caret stands at the rectangle's corner,
// fontSize high.
Rect Text::CaretRect(int index) {
    const Layout* layout = nullptr;
    Env env = EnvOf(*this);
    if (!CurrentLayout(layout) || layout->lines.empty()) {
        return {env.rect.x, env.rect.y, 0.0f, fontSize};
    }
    const float s = layout->canvasScale;
    int line = static_cast<int>(layout->lines.size()) - 1;
    float x = layout->lines.back().end > layout->lines.back().first
                  ? layout->glyphs[layout->lines.back().end - 1].x +
                        layout->glyphs[layout->lines.back().end - 1].advance
                  : 0.0f;
    for (const PlacedGlyph& g : layout->glyphs) {
        if (g.source >= index) {
            line = g.line;
            x = g.x;
            break;
        }
    }
    const glm::vec2 origin = LineOrigin(*layout, env.rect, line);
    const float h = layout->lineHeight / s;
    return {origin.x + x / s, origin.y - h, 0.0f, h};
}

void Text::Draw(const DrawContext& ctx, const ScreenTransform& xf, const Rect& rect) {
    if (!ctx.fonts || text.empty()) return;
    const Layout& layout = LayoutIn(*ctx.fonts, ctx.canvasScale, {rect.width, rect.height});
    if (layout.glyphs.empty()) return;
    const float s = layout.canvasScale;
    FontFace* faces[2] = {ctx.fonts->Face(layout.pixelSize, false),
                          ctx.fonts->Face(layout.pixelSize, true)};
    if (!faces[0]) return;
    if (!faces[1]) faces[1] = faces[0];
    GlyphAtlas* atlas = ctx.store ? &ctx.fonts->Atlas(*ctx.store) : nullptr;
    const glm::vec4 base = color * ctx.tint;
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const glm::vec2 origin = LineOrigin(layout, rect, static_cast<int>(li));
        const float baseline = origin.y - layout.ascent / s;
        for (int gi = layout.lines[li].first; gi < layout.lines[li].end; ++gi) {
            const PlacedGlyph& pg = layout.glyphs[static_cast<std::size_t>(gi)];
            if (pg.codepoint == U' ') continue;
            FontFace* face = faces[pg.bold ? 1 : 0];
            Glyph& g = face->MutableGlyph(pg.codepoint);
            // Layout needs the metrics alone; a glyph's image is made the first time it is drawn.
            if (!g.rasterized) {
                if (!atlas) {
                    // Headless without a texture store: nothing to draw into.
                    continue;
                }
                face->Rasterize(g, *atlas);
            }
            if (g.texture == render::kNoTexture) continue;
            // Glyph offsets count down from the baseline while y points up here: a glyph with top
            // -20 and height 20 has its lower edge on the baseline.
            const Rect local{
                origin.x + (pg.x + static_cast<float>(g.left)) / s,
                baseline - (static_cast<float>(g.top) + static_cast<float>(g.height)) / s,
                static_cast<float>(g.width) / s, static_cast<float>(g.height) / s};
            // A colour tag replaces the label's colour but not its opacity, so tagged words fade
            // with the rest.
            glm::vec4 c =
                pg.hasColor
                    ? glm::vec4(pg.color.r, pg.color.g, pg.color.b, pg.color.a * color.a) * ctx.tint
                    : base;
            c.a *= ctx.alpha;
            ctx.AddQuad(xf.Apply(local), g.uv, c, g.texture);
        }
    }
}

}  // namespace platform::ui
