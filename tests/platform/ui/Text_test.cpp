/*
 * Checks text from markup to drawn quads: parsing rich text, decoding UTF-8, measuring, wrapping,
 * shrinking, glyph replacement and caret placement. The parser tests need no world, while the
 * others build a Label, which puts one Text into a small headless world and asks it for a layout
 * at the canvas scale. Sizes are given in canvas units and glyphs are laid out in pixels, so
 * comparisons between the two divide by the scale and allow for rounding.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform::ui {
namespace {

using testing::UiWorld;

struct RichCase {
    const char* markup;
    std::u32string shown;
    // Per shown character: 'r' red, 'g' green, 'b' bold, '.' plain.
    const char* styles;
};

TEST(RichText, TagsStyleWhatTheyEncloseAndOthersShowAsWritten) {
    // A closing tag brings back the style around it, so c is red again after the green b. A colour
    // that cannot be read leaves its opening tag visible while its closing tag still vanishes, and
    // closing tags with nothing open vanish too.
    const RichCase cases[] = {
        {"<color=#FF0000>ab</color>c", U"abc", "rr."},
        {"<b>x</b>y", U"xy", "b."},
        {"<color=#FF0000>a<color=#00FF00>b</color>c</color>", U"abc", "rgr"},
        {"<i>x</i>", U"<i>x</i>", "........"},
        {"a<b", U"a<b", "..."},
        {"<color=red>x</color>", U"<color=red>x", "............"},
        {"</b></color>z", U"z", "."},
    };
    for (const RichCase& c : cases) {
        const auto chars = ParseRichText(c.markup, true, false);
        std::u32string shown;
        std::string styles;
        for (const StyledChar& sc : chars) {
            shown += sc.codepoint;
            char style = '.';
            // Later checks win, so a character both bold and red would read 'r'; no case here
            // combines them.
            if (sc.bold) style = 'b';
            if (sc.color == glm::vec4(1, 0, 0, 1)) style = 'r';
            if (sc.color == glm::vec4(0, 1, 0, 1)) style = 'g';
            styles += style;
        }
        EXPECT_EQ(shown, c.shown) << c.markup;
        EXPECT_EQ(styles, c.styles) << c.markup;
    }
    // Without rich text every tag is shown.
    EXPECT_EQ(ParseRichText("<b>x</b>", false, false).size(), 8u);
}

TEST(RichText, MalformedUtf8BecomesReplacementCharacters) {
    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xd0"), U"\uFFFD");
    // Decoded loosely, these two bytes would give 0x2F, the slash. Each becomes its own
    // replacement character instead.
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD") << "an overlong slash";
    EXPECT_EQ(DecodeUtf8("Привет"), U"Привет");
    EXPECT_EQ(EncodeUtf8(U"Привет €"), "Привет €");
}

struct Label {
    UiWorld ui;
    Text* text;
    // The default box is wide enough that the short texts here stay on one line.
    explicit Label(const char* s, glm::vec2 size = {2000, 200}) {
        RectTransform* rt = ui.Box("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        text = rt->object().AddComponent<Text>();
        text->text = s;
    }
    // Reads the text's current settings and box width, so call it again after changing the text
    // rather than keep an earlier result.
    const Text::Layout& Layout() {
        auto* rt = text->object().GetComponent<RectTransform>();
        return text->GetLayout(ui.ui->fonts(), ui.canvas->scaleFactor(), rt->size().x);
    }
};

TEST(Text, MeasuresLatinAndCyrillicHeadless) {
    Label latin("Backgammon"), cyrillic("Нарды");
    ASSERT_TRUE(latin.ui.ui->fonts().Available()) << "install fonts-dejavu-core";
    // These are copies, so a still holds the old size after the font size is doubled below.
    const glm::vec2 a = latin.text->PreferredSize(), b = cyrillic.text->PreferredSize();
    EXPECT_GT(a.x, 100.0f);
    EXPECT_GT(b.x, 50.0f);
    EXPECT_NEAR(a.y, b.y, 0.01f) << "one line each";
    // Twice the size, about twice the width.
    latin.text->fontSize *= 2.0f;
    EXPECT_NEAR(latin.text->PreferredSize().x / a.x, 2.0f, 0.1f);
}

TEST(Text, WrapsAtWordsAndInsideWordsTooLong) {
    Label label("alpha beta gamma", {160, 400});
    const Text::Layout& l = label.Layout();
    ASSERT_EQ(l.lines.size(), 3u);
    // first is an index into glyphs. Finding the b of beta there shows that the space before it
    // does not begin the line.
    EXPECT_EQ(l.glyphs[static_cast<std::size_t>(l.lines[1].first)].codepoint, U'b');
    label.text->text = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_GT(label.Layout().lines.size(), 2u);
    label.text->wordWrapping = false;
    EXPECT_EQ(label.Layout().lines.size(), 1u);
    // Wrapping is still off here, so the second line comes from the newline alone.
    label.text->text = "one\ntwo";
    EXPECT_EQ(label.Layout().lines.size(), 2u);
}

TEST(Text, ShrinkToFitTakesTheLargestSizeThatFitsDownToItsFloor) {
    struct Case {
        const char* text;
        glm::vec2 size;
        bool wrap;
        float floor;
        bool shrunk, fits;
    };
    const Case cases[] = {
        {"Backgammon", {2000, 200}, false, 20, false, true},
        {"Backgammon", {90, 200}, false, 10, true, true},
        {"Backgammon", {90, 200}, false, 30, true, false},       // held at the floor, overflowing
        {"alpha beta gamma", {160, 100}, true, 10, true, true},  // three lines too tall
        {"abcdefghijklmnopqrstuvwxyz", {160, 400}, true, 4, true, true},  // no word cut
    };
    for (const Case& c : cases) {
        Label label(c.text, c.size);
        label.text->fontSize = 36;
        label.text->minFontSize = c.floor;
        label.text->wordWrapping = c.wrap;
        auto& fonts = label.ui.ui->fonts();
        const float scale = label.ui.canvas->scaleFactor();
        const Text::Layout& l = label.text->LayoutIn(fonts, scale, c.size);
        // Back from pixels to canvas units. With a 720 high screen and a 1440 reference the scale
        // is 0.5, so 36 units are 18 pixels.
        const float drawn = static_cast<float>(l.pixelSize) / scale;
        // Half a pixel of rounding is allowed, one unit at scale 0.5: 18 pixels give 36 and count
        // as full size, 17 give 34 and count as shrunk.
        EXPECT_EQ(drawn < 36.0f - 0.5f / scale, c.shrunk) << c.text << " at " << drawn;
        EXPECT_GE(drawn, c.floor - 0.5f / scale) << c.text;
        const glm::vec2 used = l.Size();
        EXPECT_EQ(!l.wordCut && used.x <= c.size.x + 0.5f && used.y <= c.size.y + 0.5f, c.fits)
            << c.text << " at " << drawn << ": " << used.x << " × " << used.y;
        if (c.shrunk && c.fits) {
            // A pixel larger would not have fitted.
            Label larger(c.text, c.size);
            // minFontSize is not set on this label, as a text that shrank again could fit and
            // defeat the check.
            larger.text->fontSize = static_cast<float>(l.pixelSize + 1) / scale;
            larger.text->wordWrapping = c.wrap;
            EXPECT_FALSE(Text::Fits(larger.text->LayoutIn(fonts, scale, c.size), c.size)) << c.text;
        }
    }
}

TEST(Text, CharactersTheFontLacksShowTheReplacementGlyph) {
    Label label("a\u4E2D");  // a CJK character DejaVu Sans does not have
    const Text::Layout& l = label.Layout();
    ASSERT_EQ(l.glyphs.size(), 2u);
    EXPECT_EQ(l.glyphs[0].codepoint, U'a');
    EXPECT_EQ(l.glyphs[1].codepoint, U'\uFFFD');
    // A missing character still takes up room, so the text after it does not slide over it.
    EXPECT_GT(l.glyphs[1].advance, 0.0f);
}

TEST(Text, DrawsOneQuadPerInkedGlyph) {
    Label label("<b>Ход</b> игрока: <color=#FD9C01>3</color>");
    label.ui.Frame();
    // Three letters, seven for the second word with its colon, and one digit make 11. The two
    // spaces and the tags draw nothing.
    EXPECT_EQ(label.ui.ui->lastQuadCount(), 11u);
}

TEST(Text, AlignmentPlacesTheCaretWithinTheRectangle) {
    Label label("abc", {400, 100});
    label.text->alignment = TextAlignment::TopLeft;
    const Rect left = label.text->CaretRect(0);
    // The box is centred on its pivot, so 400 × 100 spans -200 to 200 across and -50 to 50
    // upwards.
    EXPECT_NEAR(left.x, -200.0f, 0.01f);
    EXPECT_NEAR(left.y + left.height, 50.0f, 0.01f);
    label.text->alignment = TextAlignment::Right;
    // Index 3 is the caret after the last of three characters, which right alignment puts at the
    // right edge.
    const Rect end = label.text->CaretRect(3);
    EXPECT_NEAR(end.x, 200.0f, 0.5f);
    EXPECT_LT(label.text->CaretRect(0).x, end.x);
}

}  // namespace
}  // namespace platform::ui
