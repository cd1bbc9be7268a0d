// CPU cost of drawing the test board at 1280 × 720 through the real renderer. Without a GPU,
// Mesa's llvmpipe rasterises on worker threads, so the figure that matters is the process's CPU
// time per frame (all threads), next to the wall time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/testboard/TestBoard.h"
#include "platform/core/World.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Window.h"

namespace {

struct Scene {
    platform::World world;
    std::unique_ptr<platform::render::WindowBackend> backend;

    bool Open(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        world.RegisterScene(testboard::kSceneName, testboard::Build);
        world.LoadScene(testboard::kSceneName);
        platform::render::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        std::string error;
        backend = platform::render::WindowBackend::Open(world, options, &error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return false;
        }
        backend->SetPacing(false);
        // Shaders, uploads, and the dice coming to rest (bodies sleep after two still seconds).
        for (int i = 0; i < 150; ++i)
            Frame();
        return true;
    }
    void Frame() {
        backend->BeginFrame(world);
        world.Step(1.0 / 60.0);
        backend->EndFrame(world);
        backend->renderer().WaitIdle();
    }
};

// One whole frame of the board at rest: the world's step (physics, scripts), the swap, waiting
// for the rasteriser. Nothing changed, so the last picture is shown again without drawing.
void BM_TestBoardFrameStill(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(state)) return;
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_TestBoardFrameStill)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Every frame drawn in full: a checker moves a little each frame (scene and shadow map).
void BM_TestBoardFrameRedrawn(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(state)) return;
    platform::SceneObject* chip = scene.world.Find("Chip1");
    float step = 0.0005f;
    for (auto _ : state) {
        chip->transform.localPosition.x += step;
        step = -step;
        scene.Frame();
    }
}
BENCHMARK(BM_TestBoardFrameRedrawn)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Dice in the air all the time: physics, and the shadow map drawn again every frame.
void BM_TestBoardFrameDiceRolling(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(state)) return;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0) scene.world.input().InjectKeyDown(' ');
        scene.Frame();
    }
}
BENCHMARK(BM_TestBoardFrameDiceRolling)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same with a checker lifted (outline passes) and fireworks in the air.
void BM_TestBoardFrameWithEffects(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(state)) return;
    scene.world.input().InjectKeyDown('f');
    scene.world.input().InjectTap({940.0f, 560.0f});
    for (int i = 0; i < 30; ++i)
        scene.Frame();
    for (auto _ : state)
        scene.Frame();
}
BENCHMARK(BM_TestBoardFrameWithEffects)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
