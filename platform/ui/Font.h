#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::ui {

// One glyph of a face: metrics in pixels (always known, also headless) and, once drawn, its
// place in a glyph atlas.
struct Glyph {
    char32_t codepoint = 0;  // what is drawn: the replacement glyph for what the font lacks
    float advance = 0.0f;
    bool rasterized = false;
    // Bitmap box relative to the pen position on the baseline (y down), and its atlas place.
    int left = 0, top = 0, width = 0, height = 0;
    render::TextureId texture = render::kNoTexture;
    render::Rect uv;
};

class GlyphAtlas;

// A font file opened once and shared by its faces of every pixel size: each opening keeps its
// own copy of the file's tables and caches, and fitted texts ask for many sizes. The faces take
// turns, each setting the size it needs before it asks SDL_ttf anything that depends on it.
struct FontFile {
    TTF_Font* font = nullptr;
    // The size the font is set to now; 0 before any face has set one.
    int pixelSize = 0;
};

// A font file at one pixel size.
class FontFace {
public:
    // `file` is already set to `pixelSize`, and outlives the face.
    FontFace(FontFile& file, int pixelSize);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineSkip() const { return lineSkip_; }

    // The glyph for a code point; a code point the font cannot draw gives the font's
    // replacement glyph (U+FFFD, else '?').
    const Glyph& GetGlyph(char32_t codepoint);
    float Kerning(char32_t previous, char32_t next);
    // Draws the glyph into the atlas if it is not there yet. False when it has no pixels.
    bool Rasterize(Glyph& glyph, GlyphAtlas& atlas);
    Glyph& MutableGlyph(char32_t drawnCodepoint) { return glyphs_.at(drawnCodepoint); }

private:
    char32_t Provided(char32_t codepoint);
    // The shared font, set to this face's size.
    TTF_Font* AtSize();

    FontFile& file_;
    int pixelSize_;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<char32_t, char32_t> substitute_;
};

// Glyph bitmaps packed in shelves on 512 × 512 textures of the renderer: the game's texts at
// their few sizes fill one or two, and a 1024 × 1024 page would hold 3 MB of mostly nothing.
class GlyphAtlas {
public:
    explicit GlyphAtlas(render::TextureStore& store) : store_(store) {}
    // Places a w × h white-with-alpha bitmap; false when it cannot be placed.
    bool Place(int w, int h, const std::uint8_t* rgba, render::TextureId& texture,
               render::Rect& uv);
    std::size_t pages() const { return pages_.size(); }

private:
    static constexpr int kSize = 512;
    struct Page {
        render::TextureId texture;
        int shelfY = 0, shelfH = 0, x = 0;
    };
    render::TextureStore& store_;
    std::vector<Page> pages_;
};

// The interface's fonts: a regular and a bold face (DejaVu Sans), opened at the pixel sizes
// asked for. TTF works without a video driver, so text is measured the same way headless.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False (after one log line saying what to install) when no font file was found.
    bool Available() const { return available_; }
    // Null when no font is available. Sizes are clamped to 1..512 pixels.
    FontFace* Face(int pixelSize, bool bold);

    // The atlas for drawing on `store`; created on first use.
    GlyphAtlas& Atlas(render::TextureStore& store);

    // Where the fonts are looked for: the shipped data's "fonts" folder, then the system's.
    static std::filesystem::path FindFont(const char* fileName);

private:
    // The open file of the regular or bold font, opened at `pixelSize` on first use; null
    // (logged once) when it cannot be opened.
    FontFile* File(bool bold, int pixelSize);

    bool available_ = false;
    std::filesystem::path regular_, bold_;
    // Regular, bold; opened on first use and closed after every face.
    FontFile files_[2];
    bool fileFailed_[2] = {false, false};
    std::map<std::pair<int, bool>, std::unique_ptr<FontFace>> faces_;
    render::TextureStore* atlasStore_ = nullptr;
    std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace platform::ui
