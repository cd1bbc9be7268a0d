#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Canvas.h"

namespace platform::ui {

// An image to draw: straight-alpha RGBA8 pixels, uploaded to the renderer on first use.
// `border` (left, bottom, right, top, in pixels) marks the edges that keep their size when a
// sliced image is stretched; `pixelsPerUnit` turns pixels into layout units for images drawn
// at their native size and for the slice borders.
//
// A sprite made with a painter lets its pixels go once a renderer holds them, and has the
// painter paint them again should another renderer ask: art painted in code would otherwise
// sit on the CPU beside its texture for the whole run. A sprite without one (a loaded file)
// keeps its pixels, as nothing could bring them back.
class Sprite {
public:
    // Paints the same width × height pixels each time it is called.
    using Painter = std::function<std::vector<std::uint8_t>()>;

    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
           Painter painter = {});

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    glm::vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Painted again first when they were let go.
    const std::vector<std::uint8_t>& pixels() const;
    // Frees the pixels of a sprite with a painter; true when it did.
    bool ReleasePixels();
    bool holdsPixels() const { return !released_; }

    glm::vec4 border{0.0f};
    float pixelsPerUnit = 1.0f;
    render::TextureFilter filter = render::TextureFilter::Linear;

    // A sprite painted only when its pixels are first asked for, its first upload: for art that
    // most runs never show.
    static std::shared_ptr<Sprite> PaintedOnDemand(std::string name, int width, int height,
                                                   Painter painter);

    // Reads a PNG (or any format stb_image reads); null with one log line when the file is
    // missing or unreadable.
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, std::string name);

private:
    // Sized to width × height × 4 whatever was handed in.
    void Fit(std::vector<std::uint8_t>& rgba) const;

    std::string name_;
    int width_;
    int height_;
    Painter painter_;
    // Repainted by pixels() on demand, hence mutable.
    mutable std::vector<std::uint8_t> rgba_;
    mutable bool released_ = false;
};

using SpriteRef = std::shared_ptr<Sprite>;

}  // namespace platform::ui
