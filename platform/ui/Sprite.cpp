/*
 * Keeps an image's pixels in CPU memory and can drop and repaint them. The constructor and
 * pixels() both pass their buffer through Fit, so readers get width × height × 4 bytes.
 * ReleasePixels refuses a sprite without a painter, which is why pixels() may call painter_
 * unchecked once released_ is set.
 */
#include "platform/ui/Sprite.h"

#include <stb_image.h>

#include "platform/core/Log.h"

namespace platform::ui {

Sprite::Sprite(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
               Painter painter)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      painter_(std::move(painter)),
      rgba_(std::move(rgba)) {
    Fit(rgba_);
}

void Sprite::Fit(std::vector<std::uint8_t>& rgba) const {
    // A negative side counts as zero. A 2 × 3 sprite gets 24 bytes: a longer buffer loses its
    // tail, a shorter one is padded with zeros, which read as transparent.
    rgba.resize(static_cast<std::size_t>(width_ > 0 ? width_ : 0) *
                static_cast<std::size_t>(height_ > 0 ? height_ : 0) * 4);
}

const std::vector<std::uint8_t>& Sprite::pixels() const {
    if (released_) {
        rgba_ = painter_();
        Fit(rgba_);
        released_ = false;
    }
    return rgba_;
}

bool Sprite::ReleasePixels() {
    if (!painter_ || released_) return false;
    // Swapped with an empty vector: clear() alone would keep the allocation.
    std::vector<std::uint8_t>().swap(rgba_);
    released_ = true;
    return true;
}

std::shared_ptr<Sprite> Sprite::PaintedOnDemand(std::string name, int width, int height,
                                                Painter painter) {
    auto sprite = std::make_shared<Sprite>(std::move(name), width, height,
                                           std::vector<std::uint8_t>{}, std::move(painter));
    // The constructor has filled the buffer with zeros; releasing it makes the first pixels() call
    // the painter.
    sprite->ReleasePixels();
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& file, std::string name) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes the copy below w × h × 4 bytes whatever the file holds.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        log::Line("Sprite ", file.string(), " could not be read: ", stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return std::make_shared<Sprite>(std::move(name), w, h, std::move(rgba));
}

}  // namespace platform::ui
