/*
 * Turns font files into measured glyphs and packed atlas bitmaps. FontLibrary finds the files,
 * opens each on first use and hands out one cached FontFace per size and weight. A face measures
 * glyphs on demand; Rasterize renders a glyph once and passes its pixels to GlyphAtlas::Place.
 * Faces of the same file share one TTF_Font whose size keeps changing, so size-dependent calls
 * after construction get the font from AtSize.
 */
#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace platform::ui {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
}

// ---------------------------------------------------------------------------------------------

FontFace::FontFace(FontFile& file, int pixelSize) : file_(file), pixelSize_(pixelSize) {
    // Read straight from the shared font, which must already be at this size, and kept because
    // another face may change the size later.
    ascent_ = TTF_FontAscent(file_.font);
    descent_ = TTF_FontDescent(file_.font);
    lineSkip_ = TTF_FontLineSkip(file_.font);
}

TTF_Font* FontFace::AtSize() {
    // The size was set once before this face was made, so setting it again does not fail;
    // should it, the next call tries again.
    if (file_.pixelSize != pixelSize_) {
        file_.pixelSize = TTF_SetFontSize(file_.font, pixelSize_) == 0 ? pixelSize_ : 0;
    }
    return file_.font;
}

char32_t FontFace::Provided(char32_t codepoint) {
    auto it = substitute_.find(codepoint);
    if (it != substitute_.end()) return it->second;
    // A newline is kept as it is, even if the font has no glyph for it, so it never turns into a
    // visible replacement.
    char32_t drawn = codepoint;
    // Which glyphs a font has does not depend on its size.
    if (codepoint != U'\n' && !TTF_GlyphIsProvided32(file_.font, codepoint)) {
        drawn = TTF_GlyphIsProvided32(file_.font, kReplacement) ? kReplacement : U'?';
    }
    substitute_[codepoint] = drawn;
    return drawn;
}

const Glyph& FontFace::GetGlyph(char32_t codepoint) {
    const char32_t drawn = Provided(codepoint);
    // Stored under the drawn code point, so all characters the font lacks share one entry and one
    // bitmap. The returned reference survives later insertions, because an unordered_map does not
    // move its elements, but it ends with the face.
    auto it = glyphs_.find(drawn);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    g.codepoint = drawn;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A newline, or a glyph whose metrics cannot be read, keeps an advance of 0.
    if (drawn != U'\n' &&
        TTF_GlyphMetrics32(AtSize(), drawn, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = static_cast<float>(advance);
    }
    return glyphs_.emplace(drawn, g).first->second;
}

float FontFace::Kerning(char32_t previous, char32_t next) {
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(AtSize(), Provided(previous), Provided(next)));
}

bool FontFace::Rasterize(Glyph& glyph, GlyphAtlas& atlas) {
    if (glyph.rasterized) return glyph.texture != render::kNoTexture;
    // Set before any drawing, so a glyph that fails is not tried again. Later calls answer from
    // the texture, which Place sets only on success.
    glyph.rasterized = true;
    if (glyph.codepoint == U' ' || glyph.codepoint == U'\n') return false;
    TTF_Font* font = AtSize();
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, glyph.codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return false;
    // Crop to the inked box so the atlas holds no empty margins.
    const auto* px = static_cast<const std::uint8_t*>(surface->pixels);
    // The box starts inverted, so a glyph without ink leaves x1 at -1 and fails the test after the
    // loop.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (px[y * surface->pitch + x * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    bool placed = false;
    if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* d = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                // Only coverage is kept, as alpha over white, so one bitmap serves text of every
                // colour.
                d[0] = d[1] = d[2] = 255;
                d[3] = px[(y0 + y) * surface->pitch + (x0 + x) * 4 + 3];
            }
        }
        // The rendered surface starts at the pen position moved left by a negative bearing,
        // with the baseline `ascent` pixels below its top.
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics32(font, glyph.codepoint, &minx, &maxx, &miny, &maxy, &advance);
        // With minx -2 and ink from column 0, left is -2; with minx 3 the surface starts at the
        // pen, and x0 alone carries the bearing. For top, ink from row 5 under an ascent of 20
        // gives -15, which is 15 pixels above the baseline.
        glyph.left = std::min(0, minx) + x0;
        glyph.top = y0 - ascent_;
        glyph.width = w;
        glyph.height = h;
        placed = atlas.Place(w, h, rgba.data(), glyph.texture, glyph.uv);
    }
    SDL_FreeSurface(surface);
    return placed;
}

// ---------------------------------------------------------------------------------------------

bool GlyphAtlas::Place(int w, int h, const std::uint8_t* rgba, render::TextureId& texture,
                       render::Rect& uv) {
    constexpr int kPad = 1;
    // The empty pixel to the right and below keeps neighbours apart, so the largest bitmap side
    // that fits is 511.
    if (w + kPad > kSize || h + kPad > kSize) return false;
    Page* page = pages_.empty() ? nullptr : &pages_.back();
    // The row is full: the next shelf starts below the tallest bitmap of this one. At x = 500 a
    // bitmap 20 wide needs 521 pixels and moves down.
    if (page && page->x + w + kPad > kSize) {
        page->shelfY += page->shelfH;
        page->shelfH = 0;
        page->x = 0;
    }
    // Checked after the shelf change, since that may have used up the page's height. Only the last
    // page is tried, so room left on earlier pages stays unused.
    if (!page || page->shelfY + h + kPad > kSize) {
        const render::TextureId id = store_.CreateTexture(kSize, kSize, nullptr);
        if (id == render::kNoTexture) return false;
        pages_.push_back({id});
        page = &pages_.back();
    }
    // The cursor moves only after a successful upload, so a failed one leaves this spot free for
    // the next glyph.
    if (!store_.UpdateTexture(page->texture, page->x, page->shelfY, w, h, rgba)) return false;
    texture = page->texture;
    const float s = 1.0f / kSize;
    // A 16 × 32 bitmap at (64, 0) gets the uv rectangle {0.125, 0, 0.03125, 0.0625}.
    uv = {page->x * s, page->shelfY * s, w * s, h * s};
    page->x += w + kPad;
    page->shelfH = std::max(page->shelfH, h + kPad);
    return true;
}

// ---------------------------------------------------------------------------------------------

std::filesystem::path FontLibrary::FindFont(const char* fileName) {
    // The error_code overload makes a path that cannot be examined count as not found instead of
    // throwing.
    std::error_code ec;
    const std::filesystem::path shipped = paths::ShippedDataDir() / "fonts" / fileName;
    if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
    const std::filesystem::path system =
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
    if (std::filesystem::is_regular_file(system, ec)) return system;
    return {};
}

FontLibrary::FontLibrary() {
    if (TTF_Init() != 0) {
        log::Line("Text cannot be drawn: SDL_ttf failed to start (", TTF_GetError(), ")");
        return;
    }
    regular_ = FindFont("DejaVuSans.ttf");
    bold_ = FindFont("DejaVuSans-Bold.ttf");
    if (bold_.empty()) bold_ = regular_;
    available_ = !regular_.empty();
    if (!available_) {
        log::Line(
            "Text cannot be drawn: DejaVuSans.ttf was found neither in the game's fonts "
            "folder nor in /usr/share/fonts/truetype/dejavu; install fonts-dejavu-core");
    }
}

FontLibrary::~FontLibrary() {
    // Faces hold references into files_, so they go first; the fonts must then be closed before
    // TTF_Quit shuts the library down.
    faces_.clear();
    atlas_.reset();
    for (FontFile& file : files_) {
        if (file.font) TTF_CloseFont(file.font);
    }
    TTF_Quit();
}

FontFile* FontLibrary::File(bool bold, int pixelSize) {
    // Without a bold file the regular one stands in, opened once for both.
    const int index = bold && bold_ != regular_ ? 1 : 0;
    FontFile& file = files_[index];
    if (file.font) return &file;
    if (fileFailed_[index]) return nullptr;
    const std::filesystem::path& path = index == 1 ? bold_ : regular_;
    file.font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (!file.font) {
        log::Line("Font ", path.string(), " could not be opened: ", TTF_GetError());
        fileFailed_[index] = true;
        return nullptr;
    }
    file.pixelSize = pixelSize;
    TTF_SetFontKerning(file.font, 1);
    TTF_SetFontHinting(file.font, TTF_HINTING_LIGHT);
    return &file;
}

FontFace* FontLibrary::Face(int pixelSize, bool bold) {
    if (!available_) return nullptr;
    // Clamped before the key is made, so requests for 600 and 512 pixels share one face.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_pair(pixelSize, bold);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    FontFile* file = File(bold, pixelSize);
    // File sets the size only when it opens the font. One that was already open may be at another
    // face's size, and the FontFace constructor needs the right one.
    if (file && file->pixelSize != pixelSize) {
        if (TTF_SetFontSize(file->font, pixelSize) == 0) {
            file->pixelSize = pixelSize;
        } else {
            log::Line("Font ", (bold ? bold_ : regular_).string(), " cannot be set to ", pixelSize,
                      " pixels: ", TTF_GetError());
            // No face has size 0, so the next one to use this font sets its size again.
            file->pixelSize = 0;
            file = nullptr;
        }
    }
    if (!file) {
        // The null is cached too, so a failing size is not tried and logged on every request.
        faces_[key] = nullptr;
        return nullptr;
    }
    return (faces_[key] = std::make_unique<FontFace>(*file, pixelSize)).get();
}

GlyphAtlas& FontLibrary::Atlas(render::TextureStore& store) {
    // A change of store destroys the faces along with the old atlas, so pointers from Face must be
    // fetched again afterwards.
    if (!atlas_ || atlasStore_ != &store) {
        // Glyphs drawn for another store are of no use on this one.
        if (atlas_) faces_.clear();
        atlas_ = std::make_unique<GlyphAtlas>(store);
        atlasStore_ = &store;
    }
    return *atlas_;
}

}  // namespace platform::ui
