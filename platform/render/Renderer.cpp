#include "platform/render/Renderer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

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

namespace {

// stb's own file writer ignores the result of its writes and of the close, so a full disk would
// pass as a written screenshot: the PNG is made in memory and written here.
void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    bytes->insert(bytes->end(), static_cast<unsigned char*>(data),
                  static_cast<unsigned char*>(data) + size);
}

std::string WriteWhole(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::strerror(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const int writeErrno = errno;
    // A full disk often shows only when the buffer is flushed at the close.
    const bool closed = std::fclose(out) == 0;
    if (!written) return std::strerror(writeErrno);
    if (!closed) return std::strerror(errno);
    return std::string();
}

}  // namespace

bool Renderer::SaveScreenshot(World& world, const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        log::Line("Screenshot not written to ", file.string(), ": ", why);
        if (error) *error = "cannot write the screenshot " + file.string() + ": " + why;
        return false;
    };
    if (!DrawsPixels()) return fail("nothing is drawn headless");
    Image image;
    if (!CaptureFrame(world, image)) return fail("the frame could not be read");
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        return fail("the PNG could not be made");
    }
    if (const std::string why = WriteWhole(file, png); !why.empty()) return fail(why);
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
