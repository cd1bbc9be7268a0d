#include "platform/render/Renderer.h"

#include <unordered_map>

#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"

namespace platform::render {

Renderer& Renderer::Install(World& world, std::shared_ptr<Renderer> renderer) {
    std::weak_ptr<Renderer> weak = renderer;
    world.beforeUpdate.Add([weak] {
        if (auto r = weak.lock()) r->canvas().Clear();
    });
    return world.SetService<Renderer>(std::move(renderer));
}

bool Renderer::SaveScreenshot(World& world, const std::filesystem::path& file) {
    if (!DrawsPixels()) {
        log::Line("Screenshot not written to ", file.string(), ": nothing is drawn headless");
        return false;
    }
    Image image;
    if (!CaptureFrame(world, image)) {
        log::Line("Screenshot not written to ", file.string(), ": the frame could not be read");
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        log::Line("Screenshot not written: cannot write ", file.string());
        return false;
    }
    log::Line("Screenshot written to ", file.string());
    return true;
}

namespace {

// Headless: textures are sizes under ids, so the UI lays out and hit-tests exactly as it does
// with a window.
class NullRenderer final : public Renderer {
public:
    bool DrawsPixels() const override { return false; }
    void Render(World&) override {}
    bool CaptureFrame(World&, Image&) override { return false; }

    TextureId CreateTexture(int w, int h, const std::uint8_t*, TextureFilter) override {
        if (w <= 0 || h <= 0 || w > kMax || h > kMax) return kNoTexture;
        const TextureId id = ++lastId_;
        sizes_[id] = {w, h};
        return id;
    }
    bool UpdateTexture(TextureId id, int x, int y, int w, int h, const std::uint8_t*) override {
        auto it = sizes_.find(id);
        if (it == sizes_.end()) return false;
        return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= it->second.x && y + h <= it->second.y;
    }
    void DestroyTexture(TextureId id) override { sizes_.erase(id); }
    glm::ivec2 TextureSize(TextureId id) const override {
        auto it = sizes_.find(id);
        return it == sizes_.end() ? glm::ivec2(0) : it->second;
    }
    int MaxTextureSize() const override { return kMax; }

private:
    static constexpr int kMax = 8192;
    std::unordered_map<TextureId, glm::ivec2> sizes_;
    TextureId lastId_ = kNoTexture;
};

}  // namespace

std::shared_ptr<Renderer> MakeNullRenderer() {
    return std::make_shared<NullRenderer>();
}

}  // namespace platform::render
