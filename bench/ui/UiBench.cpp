// Layout and draw preparation of a window holding a 30-row table, as the ratings window shows
// it: the cost the interface adds to every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "content/ui/UiKit.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "ui/ScrollTable.h"

namespace {

namespace kit = content::ui;

struct RatingsWindow {
    platform::World world;
    platform::ui::UISystem* ui = nullptr;
    platform::render::Renderer* renderer = nullptr;

    // Builds the window and brings it to a settled state, so that the benchmarks time repeated
    // frames and not construction. The null renderer stands in for a graphics device; the drawn
    // quads can still be read from its canvas.
    explicit RatingsWindow(int w, int h) {
        world.screenWidth = w;
        world.screenHeight = h;
        renderer =
            &platform::render::Renderer::Install(world, platform::render::MakeNullRenderer());
        platform::SceneObject* canvas = kit::MakeCanvas(world);
        WindowUIE* wnd =
            kit::MakeWindow(world, canvas, "RatingsWndUIE", {1800, 1320}, "Рейтинг · Ratings");
        ScrollTable* table = kit::MakeList(world, kit::WindowFrameOf(wnd), "RatingTable", {0, -60},
                                           {1600, 1000}, 96);
        // The rows differ in text so that labels do not all share one string: points fall from
        // 5000 to 1723 and wins from 300 to 97. Names mix Cyrillic with digits, and the points
        // carry a colour tag, so markup is part of the measured cost.
        for (int i = 0; i < 30; ++i) {
            platform::SceneObject* row = table->AddRow();
            kit::MakeLabel(world, row, "Place", std::to_string(i + 1), 44, {-720, 0}, {100, 80});
            kit::MakeImage(world, row, "Avatar", kit::DiscSprite(), {-600, 0}, {80, 80});
            kit::MakeLabel(world, row, "UserName", "\"Игрок_" + std::to_string(1000 + i) + "\"", 40,
                           {-300, 0}, {440, 80}, platform::ui::TextAlignment::Left,
                           kit::palette::Ink());
            kit::MakeLabel(world, row, "Level", std::to_string(10 + i % 7), 40, {60, 0}, {120, 80});
            kit::MakeLabel(world, row, "Wins", std::to_string(300 - i * 7), 40, {300, 0},
                           {200, 80});
            kit::MakeLabel(world, row, "Points",
                           "<color=#FD9C01>" + std::to_string(5000 - i * 113) + "</color>", 40,
                           {600, 0}, {240, 80});
        }
        wnd->Open();
        // One simulated second passes after Open and before any timing starts.
        for (int i = 0; i < 60; ++i)
            world.Step(1.0 / 60.0);
        ui = platform::ui::UISystem::Find(world);
    }
};

void BM_LayoutAndDrawWindowWith30Rows(benchmark::State& state) {
    RatingsWindow scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Emptied before each Draw, so an iteration holds the quads of one picture. The world is
        // not stepped here, which leaves scripts and routines out of this figure.
        scene.renderer->canvas().Clear();
        scene.ui->Draw();
        benchmark::DoNotOptimize(scene.renderer->canvas().Quads().data());
    }
    // Read after the loop, from the last Draw. A change in this count tells a change in the scene
    // apart from a change in speed.
    state.counters["quads"] = static_cast<double>(scene.ui->lastQuadCount());
}
// The same window at two screen sizes, passed as width and height, shows whether the cost depends
// on resolution.
BENCHMARK(BM_LayoutAndDrawWindowWith30Rows)
    ->Args({1280, 720})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);

// A whole headless frame of the same scene: scripts, routines, pointer pass, layout, drawing.
void BM_HeadlessFrameWithTheWindow(benchmark::State& state) {
    // Built outside the loop, so only the steps are timed.
    RatingsWindow scene(1280, 720);
    for (auto _ : state)
        scene.world.Step(1.0 / 60.0);
}
BENCHMARK(BM_HeadlessFrameWithTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
