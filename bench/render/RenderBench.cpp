// CPU cost of drawing the game scene at 1280 × 720 through the real renderer, started the way
// the game starts (the managers' scene, then the match). Without a GPU, Mesa's llvmpipe
// rasterises on worker threads, so the figure that matters is the process's CPU time per frame
// (all threads), next to the wall time. "drawn" is the share of frames that put a new picture
// on screen: a still board draws none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "content/game/SinglePlayerScene.h"
#include "content/shell/ShellScenes.h"
#include "engine/GameController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Window.h"

namespace {

// A fresh folder for the player's data, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path = buffer.data();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// A world with the game's scenes on a fresh data folder, up to the point where the match waits
// for the player to move.
class GameFrames {
    // First, so that it goes last: the window closes before the world, the world before its
    // data folder.
    TempDir dir_;

public:
    platform::World world;
    std::unique_ptr<platform::render::WindowBackend> backend;

    ~GameFrames() { platform::log::SetStderrEnabled(true); }

    // `percent`: the scene's scale.
    bool Open(benchmark::State& state, long percent = 100) {
        if (dir_.path.empty()) {
            state.SkipWithError("cannot make a temporary data folder");
            return false;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The game's debug log would drown the figures.
        platform::log::SetStderrEnabled(false);
        platform::SeedRunRandom(7);
        world.SetService(std::make_shared<platform::device::Device>(dir_.path));
        platform::audio::AudioSystem::InstallSilent(world);
        shell::ShellOptions options;
        options.shippedDataDir = platform::paths::ShippedDataDir();
        options.playerDataDir = dir_.path;
        shell::RegisterScenes(world, options);
        singleplayer::RegisterScene(world);
        world.LoadScene(shell::kGlobalsScene);
        platform::render::WindowOptions window;
        window.width = 1280;
        window.height = 720;
        std::string error;
        backend = platform::render::WindowBackend::Open(world, window, &error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return false;
        }
        backend->SetPacing(false);
        using platform::render::RenderScale;
        backend->renderer().SetRenderScale(percent == 0    ? RenderScale::Auto
                                           : percent == 50 ? RenderScale::Percent50
                                           : percent == 75 ? RenderScale::Percent75
                                                           : RenderScale::Percent100);
        // Start-up, the opening roll, the computer's turn when it starts, the player's throw;
        // then a second for the last animations to end.
        for (int i = 0; i < 60 * 60 && !WaitsForThePlayer(); ++i)
            Frame();
        if (!WaitsForThePlayer()) {
            state.SkipWithError("the match never waited for the player");
            return false;
        }
        for (int i = 0; i < 60; ++i)
            Frame();
        return true;
    }

    bool WaitsForThePlayer() {
        const GameController* gc = singleplayer::FindController(world);
        return gc && world.FindScene(shell::kLoadingScene) == nullptr &&
               gc->phase() == MatchPhase::PlayerMove && !gc->boardLocked();
    }

    void Frame() {
        backend->BeginFrame(world);
        world.Step(1.0 / 60.0);
        backend->EndFrame(world);
        backend->renderer().WaitIdle();
        drawn_ += backend->renderer().Presented() ? 1 : 0;
        ++frames_;
    }

    // Counts from here on only.
    void StartCounting() { drawn_ = frames_ = 0; }
    void Report(benchmark::State& state) const {
        state.counters["drawn"] = frames_ ? double(drawn_) / double(frames_) : 0.0;
    }

private:
    long drawn_ = 0, frames_ = 0;
};

// One whole frame while the match waits for the player's move: the world's step (physics,
// scripts), the swap, waiting for the rasteriser. Nothing changes, so the last picture is shown
// again without drawing.
void BM_GameSceneFrameStill(benchmark::State& state) {
    GameFrames game;
    if (!game.Open(state)) return;
    game.StartCounting();
    for (auto _ : state)
        game.Frame();
    game.Report(state);
}
BENCHMARK(BM_GameSceneFrameStill)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Every frame drawn in full: a checker moves a little each frame (scene and shadow map).
void BM_GameSceneFrameRedrawn(benchmark::State& state) {
    GameFrames game;
    if (!game.Open(state, state.range(0))) return;
    platform::SceneObject* chip = game.world.FindWithTag("Chip");
    float step = 0.0005f;
    game.StartCounting();
    for (auto _ : state) {
        chip->transform.localPosition.x += step;
        step = -step;
        game.Frame();
    }
    game.Report(state);
}
BENCHMARK(BM_GameSceneFrameRedrawn)
    ->ArgName("scale")
    ->Arg(100)
    ->Arg(75)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The game's two dice tossed up again every half second while the match waits: their physics,
// and the shadow map drawn again every frame they move.
void BM_GameSceneFrameDiceRolling(benchmark::State& state) {
    GameFrames game;
    if (!game.Open(state, state.range(0))) return;
    std::vector<platform::SceneObject*> dice = game.world.FindAllWithTag("Dice");
    platform::Random random(3);
    int frame = 0;
    game.StartCounting();
    for (auto _ : state) {
        if (frame++ % 30 == 0) {
            for (platform::SceneObject* die : dice) {
                auto* body = die->GetComponent<platform::physics::RigidBody>();
                die->transform.localPosition.y += 0.12f;
                body->isKinematic = false;
                body->useGravity = true;
                body->SetVelocity({random.Range(-0.2f, 0.2f), 0.3f, random.Range(-0.2f, 0.2f)});
                body->SetAngularVelocity({random.Range(-20.0f, 20.0f), random.Range(-20.0f, 20.0f),
                                          random.Range(-20.0f, 20.0f)});
                body->WakeUp();
            }
        }
        game.Frame();
    }
    game.Report(state);
}
BENCHMARK(BM_GameSceneFrameDiceRolling)
    ->ArgName("scale")
    ->Arg(100)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A checker lifted by the player's tap: its glowing outline (the highlight passes), the target
// markers, and the lifted checker's hover animation drawing every frame.
void BM_GameSceneFrameWithEffects(benchmark::State& state) {
    GameFrames game;
    if (!game.Open(state)) return;
    const GameController* gc = singleplayer::FindController(game.world);
    for (int position = 1; position <= 24 && !gc->selectedChip(); ++position) {
        game.world.input().InjectTap(singleplayer::ScreenPointOf(game.world, position));
        for (int i = 0; i < 3; ++i)
            game.Frame();
    }
    if (!gc->selectedChip()) {
        state.SkipWithError("no tap lifted a checker");
        return;
    }
    for (int i = 0; i < 30; ++i)
        game.Frame();
    game.StartCounting();
    for (auto _ : state)
        game.Frame();
    game.Report(state);
}
BENCHMARK(BM_GameSceneFrameWithEffects)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
