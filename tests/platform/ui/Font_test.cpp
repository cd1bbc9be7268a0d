/*
 * Checks that several sizes and weights taken from one font library do not disturb each other.
 * Each size is first measured alone in a fresh library, then all sizes are asked in turn from a
 * shared one, and the recorded strings must match entry by entry. Glyph bitmaps are drawn into an
 * atlas backed by an in-memory texture store, from which their alpha is read back for the
 * comparison.
 */
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

// Keeps the pixels written to it, so a glyph's bitmap can be read back from the atlas.
class PixelStore : public render::TextureStore {
public:
    render::TextureId CreateTexture(int w, int h, const std::uint8_t*,
                                    render::TextureFilter) override {
        // A new page starts out all zero; the pixels passed in are ignored.
        pages_.push_back({w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)});
        // Ids start at 1 and are the page's index plus one, which is why every lookup subtracts
        // one.
        return static_cast<render::TextureId>(pages_.size());
    }
    bool UpdateTexture(render::TextureId id, int x, int y, int w, int h,
                       const std::uint8_t* rgba) override {
        Page& page = pages_.at(id - 1);
        for (int row = 0; row < h; ++row) {
            // Copied row by row because the strides differ: source rows are w * 4 bytes apart,
            // page rows page.w * 4.
            std::memcpy(&page.rgba[(static_cast<std::size_t>(y + row) * page.w + x) * 4],
                        rgba + static_cast<std::size_t>(row) * w * 4,
                        static_cast<std::size_t>(w) * 4);
        }
        return true;
    }
    // Pages are kept, since erasing one would shift the index behind every later id.
    void DestroyTexture(render::TextureId) override {}
    glm::ivec2 TextureSize(render::TextureId id) const override {
        return {pages_.at(id - 1).w, pages_.at(id - 1).h};
    }
    int MaxTextureSize() const override { return 4096; }

    // The alpha of a placed glyph, row by row.
    std::string Alpha(const Glyph& g) const {
        const Page& page = pages_.at(g.texture - 1);
        // uv is a fraction of the page. Adding 0.5 rounds to the nearest pixel, so a product of
        // 36.9999 gives 37 and not 36.
        const int x0 = static_cast<int>(g.uv.x * page.w + 0.5f);
        const int y0 = static_cast<int>(g.uv.y * page.h + 0.5f);
        std::string alpha;
        for (int y = y0; y < y0 + g.height; ++y)
            for (int x = x0; x < x0 + g.width; ++x)
                alpha += static_cast<char>(
                    page.rgba[(static_cast<std::size_t>(y) * page.w + x) * 4 + 3]);
        return alpha;
    }

private:
    struct Page {
        int w, h;
        std::vector<std::uint8_t> rgba;
    };
    std::vector<Page> pages_;
};

// What a face gives for one character, one step at a time: its advance, the kerning after 'A',
// and its bitmap.
std::string Step(int step, FontFace& face, PixelStore& store, GlyphAtlas& atlas, char32_t c) {
    switch (step) {
        case 0:
            return std::to_string(face.GetGlyph(c).advance);
        case 1:
            return std::to_string(face.Kerning(U'A', c));
        default: {
            // Looks up by the codepoint the returned glyph carries, which need not be the
            // character asked for.
            Glyph& g = face.MutableGlyph(face.GetGlyph(c).codepoint);
            if (!face.Rasterize(g, atlas)) return "no pixels";
            return std::to_string(g.left) + "," + std::to_string(g.top) + " " +
                   std::to_string(g.width) + "x" + std::to_string(g.height) + ":" +
                   std::to_string(std::hash<std::string>{}(store.Alpha(g)));
        }
    }
}
// Has to match the cases in Step; a higher count would only repeat the default one.
constexpr int kSteps = 3;

TEST(Font, SizesOfOneFileUsedInTurnEachGiveTheirOwnGlyphs) {
    const std::u32string chars = U"VWaЖg1";
    struct Use {
        int size;
        bool bold;
    };
    // The two entries of size 12 differ only in weight, so a mix-up of regular and bold shows as
    // well.
    const std::vector<Use> uses = {{12, false}, {31, false}, {64, false}, {12, true}, {40, true}};

    // Each size alone, in a library of its own.
    std::vector<std::vector<std::string>> alone(uses.size());
    for (std::size_t u = 0; u < uses.size(); ++u) {
        FontLibrary fonts;
        ASSERT_TRUE(fonts.Available()) << "install fonts-dejavu-core";
        PixelStore store;
        GlyphAtlas& atlas = fonts.Atlas(store);
        FontFace* face = fonts.Face(uses[u].size, uses[u].bold);
        ASSERT_NE(face, nullptr);
        // Entry 0 holds the line metrics; 6 characters of 3 steps follow, 19 entries in all.
        alone[u].push_back(std::to_string(face->ascent()) + " " + std::to_string(face->lineSkip()));
        for (char32_t c : chars)
            for (int step = 0; step < kSteps; ++step)
                alone[u].push_back(Step(step, *face, store, atlas, c));
    }

    // Every size of one library, each call at another size than the one before.
    FontLibrary fonts;
    PixelStore store;
    GlyphAtlas& atlas = fonts.Atlas(store);
    std::vector<std::vector<std::string>> inTurn(uses.size());
    // All faces are opened before any glyph is asked for, so each exists while the others are
    // used.
    for (std::size_t u = 0; u < uses.size(); ++u) {
        FontFace* face = fonts.Face(uses[u].size, uses[u].bold);
        ASSERT_NE(face, nullptr);
        inTurn[u].push_back(std::to_string(face->ascent()) + " " +
                            std::to_string(face->lineSkip()));
    }
    // The size is the innermost loop, so consecutive calls hit different faces, yet each list
    // still fills by character and then step, as in the runs alone.
    for (char32_t c : chars)
        for (int step = 0; step < kSteps; ++step)
            for (std::size_t u = 0; u < uses.size(); ++u)
                inTurn[u].push_back(
                    Step(step, *fonts.Face(uses[u].size, uses[u].bold), store, atlas, c));

    for (std::size_t u = 0; u < uses.size(); ++u) {
        ASSERT_EQ(inTurn[u].size(), alone[u].size());
        for (std::size_t i = 0; i < alone[u].size(); ++i) {
            // To find a failing entry i above 0: the character is (i - 1) / 3 and the step (i - 1)
            // % 3. Result 5 is the kerning of 'W'.
            EXPECT_EQ(inTurn[u][i], alone[u][i])
                << "size " << uses[u].size << (uses[u].bold ? " bold" : "") << ", result " << i;
        }
    }
}

}  // namespace
}  // namespace platform::ui
