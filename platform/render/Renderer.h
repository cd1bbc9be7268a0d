#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Canvas.h"
#include "platform/render/RenderScale.h"

namespace platform {
class World;
}

namespace platform::render {

struct Image;
class Mesh;

// The drawing service of the world: `world.GetService<platform::render::Renderer>()`.
// Two implementations: the OpenGL one of the window backend and the null one used headless.
// Both keep textures and the canvas list, so everything above the platform runs the same.
class Renderer : public TextureStore {
public:
    ~Renderer() override = default;

    // The 2D draw list of the current frame (see Canvas).
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    // The player's choice of the scene's resolution; the settings screen sets it. Kept by the
    // null renderer too, so the game reads back what it set.
    void SetRenderScale(RenderScale scale) { renderScale_ = scale; }
    RenderScale renderScale() const { return renderScale_; }

    // Prepares, for about `budgetMs`, the shaders and states that frames can use, so that none
    // is compiled in the middle of a game; the loading scene calls it every frame. True while
    // some remain.
    virtual bool WarmUp(double budgetMs) {
        (void)budgetMs;
        return false;
    }

    // Hands over, ahead of the frame that first draws it, a picture or a mesh that frames will
    // use: its upload (and a picture's smaller copies) then costs a loading frame rather than
    // that one. It stays prepared while the caller holds it; the null renderer does nothing.
    virtual void Prepare(const std::shared_ptr<Image>& image) { (void)image; }
    virtual void Prepare(const std::shared_ptr<Mesh>& mesh) { (void)mesh; }

    // False for the null renderer: nothing reaches the screen.
    virtual bool DrawsPixels() const = 0;
    // Draws the world's scene through its main camera, then the canvas, into the back buffer.
    // The window backend calls it once per frame; the null renderer does nothing.
    virtual void Render(World& world) = 0;
    // Draws the world as Render does and reads the pixels back (top row first). False headless.
    virtual bool CaptureFrame(World& world, Image& out) = 0;
    // Writes the world's current frame (what the last frame showed, when nothing changed since)
    // as a PNG. False, with one log line and `error` saying why, headless or when the file cannot
    // be written whole (a full disk included).
    bool SaveScreenshot(World& world, const std::filesystem::path& file,
                        std::string* error = nullptr);

    // Registers `renderer` as the world's Renderer service and empties its canvas at the start
    // of every frame.
    static Renderer& Install(World& world, std::shared_ptr<Renderer> renderer);

private:
    Canvas canvas_;
    RenderScale renderScale_ = RenderScale::Auto;
};

// The headless renderer: ids and sizes of textures, no GPU.
std::shared_ptr<Renderer> MakeNullRenderer();

}  // namespace platform::render
