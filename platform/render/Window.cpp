#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include <strings.h>
#include <time.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/core/World.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/WindowInput.h"

namespace platform::render {

bool ShowErrorBox(const std::string& title, const std::string& message) {
    // Works without SDL_Init and without a window; fails quietly where no display is.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

namespace {

constexpr const char* kNoDisplayHint =
    "run it with a display, or with --headless, or with SDL_VIDEODRIVER=offscreen to render "
    "without a display";

bool Invisible(const char* driver) {
    return driver && (!strcasecmp(driver, "offscreen") || !strcasecmp(driver, "dummy"));
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa's drivers are unloaded before LeakSanitizer reports, so their one-off allocations show
// as leaks of an unknown module that no suppression can name. Pinning the GL stack in memory
// keeps the module names, which tests/lsan.supp then suppresses.
void PinGraphicsLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"/dri/", "libEGL", "libGL", "libgallium", "libLLVM",
                                     "libglapi", "libgbm", "libdbus-1", "libdrm"}) {
                if (std::strstr(name, part)) {
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}
#endif

// Whether the back buffer of the current context's surface still holds its picture after a
// swap, asking for it where the surface can: then a frame need only mend the pixels that
// changed. A pbuffer (the offscreen driver's) has but the one buffer, which a swap leaves
// alone; a window surface keeps it only with the preserving swap behaviour. GLX offers
// nothing of the kind on this software driver, so only EGL surfaces are asked.
bool KeepBackBuffer() {
    if (!epoxy_has_egl()) return false;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    EGLint id = 0, count = 0, types = 0;
    EGLConfig config{};
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &id)) return false;
    const EGLint byId[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(display, byId, &config, 1, &count) || count != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types))
        return false;
    // A config for pbuffers alone makes nothing else.
    if (!(types & (EGL_WINDOW_BIT | EGL_PIXMAP_BIT))) return true;
    if (!(types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT)) return false;
    EGLint behaviour = 0;
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
           behaviour == EGL_BUFFER_PRESERVED;
}

// The CPU time of every thread of the process: the software rasteriser's threads included.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Open(World& world, const WindowOptions& options,
                                                   std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot open a window (") + SDL_GetError() +
                    "): " + kNoDisplayHint);
    std::unique_ptr<WindowBackend> b(new WindowBackend());
    b->options_ = options;
    if (!options.frameStats.empty()) {
        b->frameStats_ = std::fopen(options.frameStats.string().c_str(), "w");
        if (!b->frameStats_)
            return fail("cannot write the frame statistics to " + options.frameStats.string() +
                        ": " + std::strerror(errno));
        std::fputs("frame,wall_ms,cpu_ms,redrawn,scale,area,t_ms\n", b->frameStats_);
    }

    // With no display SDL quietly picks a driver that shows nothing: a game that "runs" with no
    // window in sight. Only an explicit request gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (Invisible(driver) && !(requested && !strcasecmp(requested, driver))) {
        return fail(std::string("no display found (SDL would fall back to its invisible '") +
                    driver + "' driver): " + kNoDisplayHint);
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene has a depth buffer of its own; the window only takes its copy and the interface.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // No stencil: a combined depth-stencil buffer doubles the cost of every draw on llvmpipe.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int width = std::max(options.width, 1), height = std::max(options.height, 1);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_DisplayMode desktop{};
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size in its corner too: without a window manager the
        // fullscreen wish alone leaves the window at its old size, drawn over by a frame of
        // the new one.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            width = desktop.w;
            height = desktop.h;
            x = y = 0;
            flags |= SDL_WINDOW_BORDERLESS;
        }
    }
    b->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!b->window_) return fail(std::string("cannot create the window: ") + SDL_GetError());
    b->context_ = SDL_GL_CreateContext(b->window_);
    if (!b->context_)
        return fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() +
                    "): install Mesa's OpenGL drivers (libgl1-mesa-dri libegl-mesa0) or update "
                    "the graphics driver");
    SDL_GL_MakeCurrent(b->window_, b->context_);
#if defined(__SANITIZE_ADDRESS__)
    PinGraphicsLibraries();
#endif

    std::string why;
    b->renderer_ = GlRenderer::Create(&why);
    if (!b->renderer_) return fail("the renderer cannot start: " + why);
    const bool kept = options.keepBackBuffer && KeepBackBuffer();
    b->renderer_->SetBackBufferKept(kept);
    b->renderer_->SetRedrawWhole(options.redrawWhole);
    Renderer::Install(world, b->renderer_);
    b->UpdateSize(world);
    b->ApplySwapInterval(world.vsync);
    log::Line("Window ", world.screenWidth, "x", world.screenHeight, " on the '", driver,
              "' video driver", kept ? ", its back buffer kept between frames" : "");
    return b;
}

WindowBackend::~WindowBackend() {
    if (renderer_ && context_) {
        SDL_GL_MakeCurrent(window_, context_);
        renderer_->Shutdown();
    }
    if (frameStats_) std::fclose(frameStats_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string WindowBackend::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void WindowBackend::UpdateSize(World& world) {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (w <= 0 || h <= 0) {  // some drivers report no drawable size; the window's will do
        w = ww;
        h = wh;
    }
    world.screenWidth = std::max(w, 1);
    world.screenHeight = std::max(h, 1);
    pixelScaleX_ = ww > 0 ? float(w) / float(ww) : 1.0f;
    pixelScaleY_ = wh > 0 ? float(h) / float(wh) : 1.0f;
}

void WindowBackend::ApplySwapInterval(bool vsync) {
    if (swapIntervalFor_ == int(vsync)) return;
    swapIntervalFor_ = int(vsync);
    vsyncActive_ = SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0 && vsync;
}

bool WindowBackend::BeginFrame(World& world) {
    // The wait for the frame rate comes before a frame rather than after one: the loop's last
    // frame is then shown and done with at once.
    if (waitBeforeFrame_) WaitForRate(world);
    waitBeforeFrame_ = false;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    const int fps = world.targetFrameRate > 0 ? world.targetFrameRate : 60;
    // A stall (a dragged window, a breakpoint) must not throw the dice through the board.
    delta_ = lastBegin_ && !fixedStep_ ? std::clamp(double(now - lastBegin_) / freq, 0.0, 0.1)
                                       : 1.0 / fps;
    lastBegin_ = now;
    cpuAtBegin_ = ProcessCpuMs();

    bool running = true;
    // The drawable's size is read every frame, not only on a resize event: a window made full
    // screen without a window manager (or on some drivers) changes size without telling.
    const int oldWidth = world.screenWidth, oldHeight = world.screenHeight;
    UpdateSize(world);
    if (world.screenWidth != oldWidth || world.screenHeight != oldHeight) renderer_->ForcePresent();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateSize(world);
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESTORED))
            renderer_->ForcePresent();
        translator_.Translate(e, world.input(), {pixelScaleX_, pixelScaleY_},
                              {float(world.screenWidth), float(world.screenHeight)});
    }
    return running;
}

double WindowBackend::FrameDelta(World&) {
    return delta_;
}

void WindowBackend::EndFrame(World& world) {
    renderer_->Render(world);
    // An unchanged frame is not swapped: the window goes on showing the last picture.
    const bool swapped = renderer_->Presented();
    if (swapped) SDL_GL_SwapWindow(window_);
    // A frame's cost is known only once the rasteriser is done with it (the offscreen driver's
    // swap does not even start it); a window system's swap waits for that anyway.
    if (swapped) renderer_->WaitIdle();
    const double freq = double(SDL_GetPerformanceFrequency());
    const double wallMs = double(SDL_GetPerformanceCounter() - lastBegin_) * 1e3 / freq;
    renderer_->ReportFrameTime(wallMs);
    ++frameNumber_;
    if (frameStats_) {
        std::fprintf(frameStats_, "%llu,%.3f,%.3f,%d,%.3f,%.4f,%.3f\n",
                     static_cast<unsigned long long>(frameNumber_), wallMs,
                     ProcessCpuMs() - cpuAtBegin_, swapped ? 1 : 0, double(renderer_->SceneScale()),
                     renderer_->SceneArea(), MsSinceProcessStart());
        // Out at once, so that a start-up can be timed from the process's launch to the file's
        // modification time, and a run that is killed keeps its rows.
        std::fflush(frameStats_);
    }
    if (swapped && options_.onShown) options_.onShown(world);
    ApplySwapInterval(world.vsync);
    // Vsync paces the loop when it is on, no rate was asked for and the frame was swapped;
    // otherwise sleep to the rate.
    waitBeforeFrame_ = pacing_ && !(vsyncActive_ && world.targetFrameRate <= 0 && swapped);
}

void WindowBackend::WaitForRate(const World& world) {
    const int fps = world.targetFrameRate > 0 ? world.targetFrameRate : 60;
    const std::uint64_t ticks = SDL_GetPerformanceFrequency();
    const std::uint64_t period = ticks / std::uint64_t(fps);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (nextDeadline_ == 0 || now > nextDeadline_ + period) nextDeadline_ = now;
    nextDeadline_ += period;
    if (nextDeadline_ > now) {
        const std::uint64_t waitMs = (nextDeadline_ - now) * 1000 / ticks;
        if (waitMs > 0) SDL_Delay(Uint32(waitMs));
    }
}

void WindowBackend::Finish(World& world) {
    // Rows are buffered: a full disk shows only at the flush.
    if (frameStats_ && (std::fflush(frameStats_) != 0 || std::ferror(frameStats_))) {
        writeError_ = "cannot write the frame statistics to " + options_.frameStats.string() +
                      ": " + std::strerror(errno);
    }
    if (!options_.screenshot.empty()) {
        std::string error;
        if (!renderer_->SaveScreenshot(world, options_.screenshot, &error) && writeError_.empty())
            writeError_ = error;
    }
}

}  // namespace platform::render
