// The data stores' hot paths: cached variable reads, variable writes, cached table reads, and the
// start of the game's three stores on existing files (goal: under 10 ms for all three).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/MetricsTypes.h"
#include "platform/core/Paths.h"
#include "platform/core/World.h"

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct Metrics {
    TempDir dir;
    platform::World world;
    DataManager* store = nullptr;
    Metrics() {
        world.Construct([&] {
            store = world.CreateObject("DataStores")->AddComponent<DataManager>();
            ConfigureMetricsStore(*store, dir.path());
        });
    }
};

void BM_GetVariableCached(benchmark::State& state) {
    Metrics m;
    m.store->GetVariable("keys");
    for (auto _ : state)
        benchmark::DoNotOptimize(m.store->GetVariable("keys"));
}
BENCHMARK(BM_GetVariableCached);

// Every write reaches the file before it returns, so this includes the file system's sync.
void BM_SetVariable(benchmark::State& state) {
    Metrics m;
    std::int32_t value = 0;
    for (auto _ : state)
        m.store->SetVariable("keys", ++value);
}
BENCHMARK(BM_SetVariable)->Unit(benchmark::kMicrosecond);

void BM_GetTableDataCached100(benchmark::State& state) {
    Metrics m;
    std::vector<std::shared_ptr<MetricsTypes::chips>> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back(std::make_shared<MetricsTypes::chips>());
    m.store->AddTableData(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.store->GetTableData<MetricsTypes::chips>());
}
BENCHMARK(BM_GetTableDataCached100);

void BM_StartThreeStores(benchmark::State& state) {
    TempDir dir;
    const auto shipped = platform::paths::ShippedDataDir();
    auto start = [&] {
        platform::World world;
        world.Construct([&] {
            platform::SceneObject* o = world.CreateObject("DataStores");
            ConfigureDictionaryStore(*o->AddComponent<DataManager>(), shipped);
            ConfigureMetricsStore(*o->AddComponent<DataManager>(), dir.path());
            ConfigureLocalizationStore(*o->AddComponent<DataManager>(), shipped);
        });
        if (world.scriptErrorCount() != 0) state.SkipWithError("a store failed to start");
    };
    start();  // the player's file exists from here on
    for (auto _ : state)
        start();
}
BENCHMARK(BM_StartThreeStores)->Unit(benchmark::kMillisecond);

}  // namespace
