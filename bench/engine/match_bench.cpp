/*
 * Times complete matches of game types 1 and 2, played by a scripted player in a world that
 * renders nothing. Each iteration builds a temporary folder, the managers and the scene with the
 * timer paused, then steps the world until the director's callback sets a flag. Only that stepping
 * is timed; the teardown is paused again.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Variables.h"
#include "content/game/Autoplay.h"
#include "content/game/SinglePlayerScene.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "profile/PlayerData.h"

namespace {

// One whole headless match through scripted taps, in a fresh world and data folder: the scene's
// set-up, every frame at 1/60 s, the dice's physics, the computer's choices and the records.
void BM_HeadlessMatch(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    platform::log::SetStderrEnabled(false);
    // The seed counts up with the iterations, so with the five set below, both game types run on
    // seeds 1 to 5 and a repeated run starts from the same seeds.
    std::uint64_t seed = 1;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place and needs a writable, null-terminated array, hence
        // the copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const std::filesystem::path dir = mkdtemp(buffer.data());
        platform::SeedRunRandom(seed++);
        {
            // The world lives in an inner scope so that it, and the store working in the folder,
            // are destroyed before the folder is removed.
            platform::World world;
            platform::render::Renderer::Install(world, platform::render::MakeNullRenderer());
            platform::ui::UISystem::Install(world).drawWithoutPixels = false;
            platform::SceneObject* managers = world.CreateObject("GlobalManagers");
            Global* global = nullptr;
            ::Variables* variables = nullptr;
            DataManager* metrics = nullptr;
            world.Construct([&] {
                global = managers->AddComponent<Global>();
                variables = managers->AddComponent<::Variables>();
                metrics = managers->AddComponent<DataManager>();
                ConfigureMetricsStore(*metrics, dir);
            });
            global->Variables = variables;
            global->Metrics = metrics;
            singleplayer::RegisterScene(world);
            platform::SceneObject* driver = world.CreateObject("Autoplay");
            driver->AddComponent<singleplayer::ScriptedPlayer>();
            auto* director = driver->AddComponent<singleplayer::AutoplayDirector>();
            director->gameType = type;
            director->loadFirstMatch = true;
            // No game server in this world: its best results never come, and a wait for them
            // would be timed in real seconds instead of the match.
            director->resultsWait = 0;
            bool done = false;
            director->onFinished = [&](std::int32_t, std::int32_t, bool) { done = true; };
            state.ResumeTiming();
            // The frame count is never reset, so the cap bounds all iterations together:
            // 10,000,000 frames are about 46 hours of game time.
            while (!done && frames < 10'000'000) {
                world.Step(1.0 / 60.0);
                ++frames;
            }
            state.PauseTiming();
        }
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing and
        // ending the benchmark.
        std::filesystem::remove_all(dir, ignored);
        // The timer has to run again here, because the next pass begins by pausing it.
        state.ResumeTiming();
    }
    // kAvgIterations divides the sum by the iterations: 60,000 frames over 5 matches show as
    // 12,000.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    platform::log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessMatch)
    ->ArgName("type")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
