#include "apps/backgammon/Runner.h"

#include <fstream>
#include <iostream>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace app {
namespace {

// The scene the game opens first.
constexpr const char* kStartScene = "Start";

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

    int status = 0;
    {
        platform::World world;
        world.time().timeScale = options.timeScale;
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
