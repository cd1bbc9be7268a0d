#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/MainLoop.h"
#include "platform/render/WindowInput.h"

struct SDL_Window;

namespace platform::render {

class GlRenderer;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Backgammon";
    // Written when the loop ends; empty for none.
    std::filesystem::path screenshot;
    // A CSV with a row per frame: frame, wall_ms (from the frame's start until the driver has
    // finished its picture), cpu_ms (the process's, every thread), redrawn (1 or 0), scale (of
    // the 3D scene), area (the share of the scene drawn again: 1 for all of it, 0 for only the
    // interface or nothing), t_ms (since the process started, at the frame's end). Each row is
    // written out as its frame ends. Empty for none.
    std::filesystem::path frameStats;
    // Every new picture draws the whole scene and fills the whole window: for measuring.
    bool redrawWhole = false;
    // Called after each frame that put a new picture into the window, once it is finished.
    std::function<void(World&)> onShown;
    // Lets frames mend only what changed in the window's back buffer where the driver keeps it
    // between swaps; off, every frame puts its whole picture there.
    bool keepBackBuffer = true;
};

// A message box for a failure that ends the run before any window opens. False when no
// display can show one (the caller has written the line to standard error anyway).
bool ShowErrorBox(const std::string& title, const std::string& message);

// The real frame loop: an SDL2 window with an OpenGL 3.3 core context, events from the window
// into the world's input, drawing through the GL renderer, and pacing to the world's frame-rate
// wishes (World::targetFrameRate, 60 when unset; World::vsync where the driver offers it).
class WindowBackend final : public FrameBackend {
public:
    // Opens the window and installs the renderer as the world's Renderer service. Null when
    // there is no display or no OpenGL 3.3, with one line in `error` saying what is missing and
    // what to do. SDL's invisible "offscreen" driver is used only when SDL_VIDEODRIVER asks for
    // it, never as a silent fallback.
    static std::unique_ptr<WindowBackend> Open(World& world, const WindowOptions& options,
                                               std::string* error);
    ~WindowBackend() override;

    bool BeginFrame(World& world) override;
    double FrameDelta(World& world) override;
    void EndFrame(World& world) override;
    void Finish(World& world) override;

    GlRenderer& renderer() { return *renderer_; }
    std::string VideoDriver() const;
    // Benchmarks draw as fast as they can.
    void SetPacing(bool on) { pacing_ = on; }
    // On, frames follow one another unpaced and each is one step of the frame rate long (1/60
    // s unless the world asks for another rate), whatever time it took: a run drawn as it would
    // be in real time, but as fast as the machine draws it.
    void SetFixedStep(bool on) {
        fixedStep_ = on;
        if (on) pacing_ = false;
    }
    // Empty, or what of the screenshot and the frame statistics could not be written and why;
    // known once the loop has ended.
    const std::string& WriteError() const { return writeError_; }

private:
    WindowBackend() = default;
    void UpdateSize(World& world);
    void ApplySwapInterval(bool vsync);
    void WaitForRate(const World& world);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<GlRenderer> renderer_;
    EventTranslator translator_;
    WindowOptions options_;
    bool pacing_ = true;
    bool fixedStep_ = false;
    bool waitBeforeFrame_ = false;  // the last frame asked for a wait to the frame rate
    std::string writeError_;
    int swapIntervalFor_ = -1;  // the vsync wish the swap interval was last set for
    bool vsyncActive_ = false;
    std::uint64_t lastBegin_ = 0;
    double cpuAtBegin_ = 0.0;
    std::FILE* frameStats_ = nullptr;
    std::uint64_t frameNumber_ = 0;
    std::uint64_t nextDeadline_ = 0;
    double delta_ = 1.0 / 60.0;
    float pixelScaleX_ = 1.0f, pixelScaleY_ = 1.0f;
};

}  // namespace platform::render
