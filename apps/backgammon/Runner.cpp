#include "apps/backgammon/Runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <system_error>

#include "data/DataManager.h"
#include "data/GameStores.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace app {
namespace {

// The scene the game opens first.
constexpr const char* kStartScene = "Start";

// The three data stores, on an object that survives every scene, configured as the game uses
// them. They open their databases when the construction ends.
void AddDataStores(platform::World& world, const std::filesystem::path& playerDataDir) {
    const std::filesystem::path shipped = platform::paths::ShippedDataDir();
    world.Construct([&] {
        platform::SceneObject* stores = world.CreateObject("DataStores");
        world.KeepAcrossScenes(stores);
        ConfigureDictionaryStore(*stores->AddComponent<DataManager>(), shipped);
        ConfigureMetricsStore(*stores->AddComponent<DataManager>(), playerDataDir);
        ConfigureLocalizationStore(*stores->AddComponent<DataManager>(), shipped);
    });
}

}  // namespace

int Run(const Options& options) {
    std::unique_ptr<std::ofstream> logFile;
    platform::log::SinkId logSink = 0;
    if (!options.logFile.empty()) {
        logFile = std::make_unique<std::ofstream>(options.logFile, std::ios::app);
        if (!*logFile) {
            std::cerr << "backgammon: cannot write the log file " << options.logFile << "\n";
            return 2;
        }
        logSink = platform::log::AddSink([f = logFile.get()](std::string_view line) {
            *f << line << '\n';
            f->flush();
        });
    }
    if (options.seed) platform::SeedRunRandom(*options.seed);

    const std::filesystem::path dataDir = options.dataDir.empty()
                                              ? platform::paths::DefaultPersistentDataDir()
                                              : std::filesystem::path(options.dataDir);
    std::error_code dirError;
    std::filesystem::create_directories(dataDir, dirError);
    if (dirError) {
        std::cerr << "backgammon: cannot create the data folder " << dataDir.string() << ": "
                  << dirError.message() << "\n";
        return 2;
    }

    int status = 0;
    {
        platform::World world;
        world.time().timeScale = options.timeScale;
        AddDataStores(world, dataDir);
        world.RegisterScene(kStartScene, [](platform::World& w) { w.CreateObject("Root"); });
        world.LoadScene(kStartScene);

        if (!options.headless) {
            std::cerr << "backgammon: this build has no window yet; run it with --headless\n";
            status = 1;
        } else {
            platform::HeadlessBackend backend;
            platform::LoopOptions loop;
            loop.maxFrames = options.frames;
            platform::RunLoop(world, backend, loop);
        }
    }
    if (logSink) platform::log::RemoveSink(logSink);
    return status;
}

}  // namespace app
