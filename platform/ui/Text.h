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
        // Size of the laid-out block in layout units.
        glm::vec2 Size() const;
    };
    const Layout& GetLayout(FontLibrary& fonts, float canvasScale, float width);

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

    struct Key {
        std::string text;
        float fontSize = -1.0f, width = -1.0f, lineSpacing = 0.0f, canvasScale = 0.0f;
        bool wrap = false, rich = false, bold = false;
    };
    Key key_;
    Layout layout_;
};

}  // namespace platform::ui
