#include <benchmark/benchmark.h>

#include <vector>

#include "tests/platform/physics/DiceRig.h"

namespace {

using namespace platform;
using namespace platform::physics;
using namespace platform::physics::testing;

// One throw of both dice, simulated for the second after which the game reads them.
void BM_DiceThrow(benchmark::State& state) {
    DiceRig rig;
    Random random(7);
    for (auto _ : state) {
        ThrowResult r = SimulateThrow(rig, random, 1.0, 1.0);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiceThrow)->Unit(benchmark::kMillisecond);

// A board like the game's: 13 column colliders on layer 8, 30 checkers on layer 9, the rims on
// layer 0; rays from a camera above through random points of the board, against layer 8 only.
struct PickingBoard {
    World world;
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    std::vector<glm::vec3> targets;

    PickingBoard() {
        for (int k = 1; k <= 13; ++k) {
            SceneObject* column = world.CreateObject("Column" + std::to_string(k));
            column->SetLayer(8);
            column->transform.localPosition = {-0.48f + 0.075f * float(k - 1), 0.0f, 0.0f};
            column->AddComponent<BoxCollider>(glm::vec3(0.07f, 0.01f, 0.85f));
        }
        for (int i = 0; i < 30; ++i) {
            SceneObject* chip = world.CreateObject("Chip" + std::to_string(i));
            chip->SetLayer(9);
            chip->transform.localPosition = {-0.45f + 0.03f * float(i), 0.01f, 0.2f};
            chip->AddComponent<BoxCollider>(glm::vec3(0.07f, 0.01f, 0.07f));
        }
        for (int side = -1; side <= 1; side += 2) {
            SceneObject* rim = world.CreateObject("Rim");
            rim->transform.localPosition = {0.52f * float(side), 0.015f, 0.0f};
            rim->AddComponent<BoxCollider>(glm::vec3(0.04f, 0.08f, 0.98f));
        }
        Random random(3);
        for (int i = 0; i < 1024; ++i)
            targets.push_back({random.Range(-0.5f, 0.5f), 0.0f, random.Range(-0.42f, 0.42f)});
    }
};

void RayTests(benchmark::State& state, bool sync) {
    PickingBoard board;
    board.physics.autoSyncTransforms = sync;
    const glm::vec3 eye{0.0f, 1.2f, 0.9f};
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const glm::vec3 target = board.targets[i++ & 1023];
        auto hit = board.physics.Raycast(eye, target - eye, LayerBit(8));
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}

// The bare ray test.
void BM_RaycastColumns(benchmark::State& state) {
    RayTests(state, false);
}
BENCHMARK(BM_RaycastColumns);

// As the game casts: first taking the transforms of the 45 colliders.
void BM_RaycastColumnsWithSync(benchmark::State& state) {
    RayTests(state, true);
}
BENCHMARK(BM_RaycastColumnsWithSync);

}  // namespace
