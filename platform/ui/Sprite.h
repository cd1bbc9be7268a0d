#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Canvas.h"

namespace platform::ui {

// An image to draw: straight-alpha RGBA8 pixels kept on the CPU and uploaded to the renderer
// on first use. `border` (left, bottom, right, top, in pixels) marks the edges that keep their
// size when a sliced image is stretched; `pixelsPerUnit` turns pixels into layout units for
// images drawn at their native size and for the slice borders.
class Sprite {
public:
    Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    glm::vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint8_t>& pixels() const { return rgba_; }

    glm::vec4 border{0.0f};
    float pixelsPerUnit = 1.0f;
    render::TextureFilter filter = render::TextureFilter::Linear;

    // Reads a PNG (or any format stb_image reads); null with one log line when the file is
    // missing or unreadable.
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, std::string name);

private:
    std::string name_;
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
};

using SpriteRef = std::shared_ptr<Sprite>;

}  // namespace platform::ui
