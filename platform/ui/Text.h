#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/ui/Draw.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class TextAlignment {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

// A text label in the object's rectangle: UTF-8 text in DejaVu Sans at `fontSize` layout units,
// aligned, wrapped at word boundaries (or anywhere inside a word too long for a line), with the
// rich-text tags <color=#RRGGBB>…</color> and <b>…</b>. Characters the font lacks show its
// replacement glyph. Text that does not fit overflows the rectangle rather than being cut.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wordWrapping = true;
    bool richText = true;
    bool bold = false;
    // Multiplies the font's line distance.
    float lineSpacing = 1.0f;
    // Shrink to fit: above 0, the label is drawn at the largest size from `fontSize` down to this
    // one at which it fits its rectangle (its lines no wider, no taller together, no word cut
    // across lines). A translation longer than the floor allows still overflows.
    float minFontSize = 0.0f;

    struct PlacedGlyph {
        char32_t codepoint;
        bool bold;
        bool hasColor;
        glm::vec4 color;
        int line;
        float x;        // pixels from the line's start
        float advance;  // pixels
        int source;     // index among the label's visible characters
    };
    struct Line {
        float width = 0.0f;  // pixels, trailing blanks not counted
        int first = 0;       // first glyph
        int end = 0;         // one past the last glyph
    };
    // The label laid out at the pixel size of `canvasScale` (pixels per unit), wrapped at
    // `width` layout units. Cached until something it depends on changes.
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        std::vector<Line> lines;
        int pixelSize = 0;
        float canvasScale = 1.0f;
        float lineHeight = 0.0f;  // pixels
        float ascent = 0.0f;      // pixels
        int characters = 0;
        // A word too long for the width was cut across lines.
        bool wordCut = false;
        // Size of the laid-out block in layout units.
        glm::vec2 Size() const;
    };
    const Layout& GetLayout(FontLibrary& fonts, float canvasScale, float width);
    // The label as it is drawn in a rectangle of `size` layout units: at `fontSize`, or at the
    // size shrink-to-fit chooses.
    const Layout& LayoutIn(FontLibrary& fonts, float canvasScale, glm::vec2 size);
    // Whether `layout` lies inside a rectangle of `size` units without a word cut.
    static bool Fits(const Layout& layout, glm::vec2 size);
    // The box the lines of `layout` cover when drawn in `rect`, in rect's space.
    Rect TextRect(const Layout& layout, const Rect& rect) const;

    // Size of the text on one line per paragraph (width) and its height wrapped at the current
    // width, in layout units; uses the interface's fonts and canvas scale.
    glm::vec2 PreferredSize();
    // The caret before visible character `index` (0..count), in the object's local layout
    // space: its bottom-left corner and height as a rectangle of width 0.
    Rect CaretRect(int index);
    // Number of visible characters (markup not counted).
    int CharacterCount();

    // Adds the glyph quads for the label laid out in `rect` (its local rectangle).
    void Draw(const DrawContext& context, const ScreenTransform& xf, const Rect& rect);

private:
    // Offset of line `i`'s start and of the block's top from the rectangle's top-left, units.
    glm::vec2 LineOrigin(const Layout& layout, const Rect& rect, int line) const;
    bool CurrentLayout(const Layout*& out);
    const Layout& LayoutAt(FontLibrary& fonts, float canvasScale, float width, float size);

    struct Key {
        std::string text;
        float fontSize = -1.0f, width = -1.0f, lineSpacing = 0.0f, canvasScale = 0.0f;
        bool wrap = false, rich = false, bold = false;
    };
    Key key_;
    Layout layout_;
    // The size shrink-to-fit chose, and for what.
    struct FitKey {
        Key key;
        float minFontSize = 0.0f, height = -1.0f;
    };
    FitKey fitKey_;
    float fitted_ = 0.0f;
};

}  // namespace platform::ui
