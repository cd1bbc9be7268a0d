/*
 * Times one world step for a scene of 200 small objects under a common root, to show the engine's
 * own cost per frame for updates and routines.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace {

class Spinner : public platform::Component {
public:
    float angle = 0.0f;

protected:
    void OnStart() override { StartRoutine(Tick()); }
    void OnUpdate() override { angle += world().time().deltaTime; }

private:
    // Never finishes: it wakes each frame only to wait again, so the routine scheduler always has
    // work.
    platform::Routine Tick() {
        for (;;)
            co_await platform::NextFrame{};
    }
};

// One headless frame of a scene with 200 objects, each with a per-frame component and a routine.
void BM_HeadlessFrame200Objects(benchmark::State& state) {
    platform::World world;
    world.RegisterScene("Bench", [](platform::World& w) {
        platform::SceneObject* root = w.CreateObject("Root");
        for (int i = 0; i < 200; ++i) {
            w.CreateObject("Object" + std::to_string(i), root)->AddComponent<Spinner>();
        }
    });
    world.LoadScene("Bench");
    // Two untimed steps keep the one-time work of the first frames out of the measurement.
    world.Step(1.0 / 60.0);
    world.Step(1.0 / 60.0);
    for (auto _ : state)
        world.Step(1.0 / 60.0);
}
BENCHMARK(BM_HeadlessFrame200Objects);

}  // namespace
