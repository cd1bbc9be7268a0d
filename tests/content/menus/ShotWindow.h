#pragma once

#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/Language.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "tests/content/menus/MenuScene.h"

namespace menus::testing {

// A real window on a menu scene's world for screenshot tests, drawn unpaced so a test takes no
// longer than its frames. Every capture is also written as a PNG into the folder that the
// environment variable `saveDir` names, when it is set, so a person can look at what was read.
class ShotWindow {
public:
    ShotWindow(MenuScene& scene, int width, int height, const char* saveDir)
        : scene_(scene), width_(width), height_(height), saveDir_(saveDir) {
        platform::render::WindowOptions options;
        options.width = width;
        options.height = height;
        backend_ = platform::render::WindowBackend::Open(scene.world, options, &error_);
        if (backend_) backend_->SetPacing(false);
    }

    bool IsOpen() const { return backend_ != nullptr; }
    const std::string& Error() const { return error_; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            backend_->BeginFrame(scene_.world);
            scene_.world.Step(kFrame);
            backend_->EndFrame(scene_.world);
        }
    }

    // The last frame drawn; empty when the renderer could not read it back.
    platform::render::Image Capture(const char* what) {
        platform::render::Image image;
        if (!scene_.world.GetService<platform::render::Renderer>()->CaptureFrame(scene_.world,
                                                                                 image))
            return {};
        if (const char* dir = std::getenv(saveDir_)) {
            const std::string file =
                std::string(dir) + "/" + what + "-" + std::string(LanguageName(scene_.language)) +
                "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".png";
            stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                           image.width * 4);
        }
        return image;
    }

private:
    MenuScene& scene_;
    int width_;
    int height_;
    const char* saveDir_;
    std::string error_;
    std::unique_ptr<platform::render::WindowBackend> backend_;
};

}  // namespace menus::testing
