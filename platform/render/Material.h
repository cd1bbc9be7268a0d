#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Canvas.h"

namespace platform::render {

// Straight-alpha RGBA8 pixels in CPU memory, top row first. Materials refer to images rather
// than GPU textures so scenes can be built before (or without) a GPU; the renderer uploads an
// image the first time it is drawn and again after MarkChanged().
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    TextureFilter filter = TextureFilter::Linear;
    // Repeat rather than clamp at the edges.
    bool repeat = false;
    // Smaller copies for distant surfaces (Linear only). Without them a texture seen smaller
    // than its size shimmers, but each lookup is cheaper on a software rasteriser.
    bool mipmaps = true;

    // Paints the pixels again. An image that has it gives them up once a renderer holds its
    // copy (a board's pictures are several megabytes) and gets them back through EnsurePixels.
    std::function<std::vector<std::uint8_t>()> repaint;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(std::size_t(w) * std::size_t(h) * 4, 0) {}

    // Before reading `rgba` of an image that may have given its pixels up.
    void EnsurePixels() {
        if (rgba.empty() && repaint) rgba = repaint();
    }
    // Frees the pixels if they can be painted again; true when they went.
    bool ReleasePixels() {
        if (!repaint) return false;
        std::vector<std::uint8_t>().swap(rgba);
        return true;
    }
    std::uint8_t* Pixel(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * width + x) * 4];
    }
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    std::uint64_t version_ = 1;
};

// The image `paint` makes, which paints it again whenever its pixels are asked for after
// being given up. `paint` must make the same picture each time.
inline std::shared_ptr<Image> Repaintable(std::function<std::shared_ptr<Image>()> paint) {
    std::shared_ptr<Image> image = paint();
    if (image) image->repaint = [paint = std::move(paint)] { return std::move(paint()->rgba); };
    return image;
}

// How a surface looks under the scene's light. Colours are in sRGB, as a designer picks them.
struct Material {
    std::string name;
    glm::vec4 baseColor{1.0f};
    // Multiplied with baseColor; null for a plain colour.
    std::shared_ptr<Image> texture;
    // Strength and tightness of the highlight: lacquered wood around 0.3 / 40, brass 0.9 / 80.
    float specular = 0.2f;
    float shininess = 32.0f;
    // Tints the highlight with the base colour, as metals do (0 = white highlight).
    float metallic = 0.0f;
    glm::vec3 emission{0.0f};
    // Drawn after the opaque meshes with alpha blending, without writing depth.
    bool transparent = false;
    // Colour as is: no light, no shadow.
    bool unlit = false;
    // Off for a surface that no shadow can reach, such as a table far from what stands on it:
    // it is spared the shadow map's lookup, the dearest part of its pixels.
    bool receiveShadows = true;
};

}  // namespace platform::render
