#include "apps/backgammon/Runner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/G.h"
#include "app/Global.h"
#include "app/Variables.h"
#include "apps/backgammon/GameServerChoice.h"
#include "apps/backgammon/SettingsFile.h"
#include "apps/backgammon/Version.h"
#include "content/game/Autoplay.h"
#include "content/game/SinglePlayerScene.h"
#include "content/menus/MainMenuScene.h"
#include "content/shell/ShellScenes.h"
#include "data/DataManager.h"
#include "engine/MatchFiles.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/core/ProcessClock.h"
#include "platform/core/Random.h"
#include "platform/core/RunSeed.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/InstanceLock.h"
#include "platform/net/HttpSystem.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/SceneDump.h"
#include "platform/ui/UISystem.h"

namespace app {

int Run(const Options& commandLine) {
    Options options = commandLine;
    std::unique_ptr<platform::device::LogFile> logFile;
    if (!options.logFile.empty()) {
        logFile = std::make_unique<platform::device::LogFile>(options.logFile);
        if (!logFile->opened()) {
            std::cerr << "backgammon: --log: cannot write " << options.logFile << ": "
                      << std::strerror(errno) << "\n";
            return kExitWriteFailed;
        }
    }
    if (options.dumpScene) {
        // Found out before the run, so a wrong path costs nothing but this line. Opened for
        // appending: an existing file is replaced only by the dump itself.
        std::FILE* probe = std::fopen(options.dumpScene->c_str(), "a");
        if (!probe) {
            std::cerr << "backgammon: --dump-scene: cannot write " << *options.dumpScene << ": "
                      << std::strerror(errno) << "\n";
            return kExitUsage;
        }
        std::fclose(probe);
    }
    if (options.exportDir) {
        if (const std::string problem = matchfiles::WritableFolderProblem(*options.exportDir);
            !problem.empty()) {
            std::cerr << "backgammon: --export-dir: " << problem << "\n";
            return kExitUsage;
        }
    }
    // Autoplay's standard output is its JSON lines and its standard error stays quiet: the
    // debug log goes only to --log, from the first line on.
    if (options.autoplay) platform::log::SetStderrEnabled(false);
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) {
        std::string why;
        const auto found = platform::paths::DefaultPersistentDataDir(&why);
        if (!found) {
            std::cerr << "backgammon: no folder for the player's data: " << why
                      << "; set HOME or give one with --data-dir DIR\n";
            return kExitUsage;
        }
        dataDir = *found;
    }
    std::error_code dirError;
    std::filesystem::create_directories(dataDir, dirError);
    if (dirError) {
        std::cerr << "backgammon: cannot create the data folder " << dataDir.string() << ": "
                  << dirError.message() << "\n";
        return kExitUsage;
    }
    if (const std::string problem = ApplySettingsFile(dataDir / kSettingsFileName, options);
        !problem.empty()) {
        platform::log::Line(problem);
    }

    // Held for the whole run: a second run on the same folder would share its stores.
    const platform::device::InstanceLock instance(dataDir);
    if (instance.heldElsewhere()) {
        const std::string line =
            "backgammon is already running with the data folder " + dataDir.string();
        std::cerr << "backgammon: " << line << "\n";
        if (!options.headless) platform::render::ShowErrorBox("Backgammon", line);
        return 3;
    }
    if (!instance.held()) {
        platform::log::Line("Cannot lock the data folder, running without the lock: ",
                            instance.error());
    }
    platform::StartRunRandom(options.seed);

    // Declared before the world, so an embedded server outlives every request of the run.
    const GameServerChoice server = ChooseGameServer(options, dataDir);

    int status = 0;
    bool autoplayFinished = false;
    {
        platform::World world;
        world.time().timeScale = options.timeScale;
        auto device = std::make_shared<platform::device::Device>(dataDir);
        device->applicationVersion = kVersion;
        world.SetService(device);
        if (options.headless) {
            platform::audio::AudioSystem::InstallSilent(world);
        } else {
            platform::audio::AudioSystem::InstallDevice(world);
        }
        // The game opens "Globals", whose managers (the three data stores among them) live
        // for the whole run; start-up then goes on to the next scene.
        shell::ShellOptions shellOptions;
        shellOptions.shippedDataDir = platform::paths::ShippedDataDir();
        shellOptions.playerDataDir = dataDir;
        shellOptions.language = options.language;
        shellOptions.noSound = options.noSound;
        shellOptions.noMusic = options.noMusic;
        shellOptions.serverUrl = server.baseUrl;
        shellOptions.developerPanel = options.dev;
        shellOptions.siteLink = options.siteLink;
        shellOptions.mailLink = options.mailLink;
        shellOptions.policyLink = options.policyLink;
        // --game-type alone starts in a match; autoplay goes through the menu as a player does.
        shellOptions.startInGame = options.gameType && !options.autoplay;
        // The board's looks, drawn while the start-up's loading screen is up.
        shellOptions.preparations.push_back(&singleplayer::PrepareLooks);
        shell::RegisterScenes(world, shellOptions);
        menus::RegisterScene(world);
        singleplayer::RegisterScene(world);
        if (options.gameType && !options.autoplay) {
            // Start-up goes on to the game scene; its match is of the type asked for.
            const std::int32_t type = *options.gameType;
            world.sceneLoaded.Add([type](const std::string& name, platform::LoadMode) {
                if (name == shell::kGlobalsScene && G::O && G::O->Variables)
                    G::O->Variables->CurrentGameType = type;
            });
        }
        if (options.position || options.exportDir) {
            const std::string position = options.position.value_or("");
            const std::string exportDir = options.exportDir.value_or("");
            world.sceneLoaded.Add(
                [position, exportDir](const std::string& name, platform::LoadMode) {
                    if (name != shell::kGlobalsScene || !G::O || !G::O->Variables) return;
                    G::O->Variables->positionForRun = position;
                    G::O->Variables->exportDirForRun = exportDir;
                });
        }
        singleplayer::AutoplayDirector* director = nullptr;
        if (options.opponent) {
            // Every match of the run, over the player's stored choice; nothing is stored.
            const std::string opponent = *options.opponent;
            world.sceneLoaded.Add([opponent](const std::string& name, platform::LoadMode) {
                if (name == shell::kGlobalsScene && G::O && G::O->Variables)
                    G::O->Variables->opponentForRun = opponent;
            });
        }
        if (options.autoplay) {
            // Matches one after another; the human side is played by injected taps.
            platform::SceneObject* driver = world.CreateObject("Autoplay");
            world.KeepAcrossScenes(driver);
            driver->AddComponent<singleplayer::ScriptedPlayer>()->policy = options.autoplayPolicy;
            director = driver->AddComponent<singleplayer::AutoplayDirector>();
            director->matches = *options.autoplay;
            director->gameType = options.gameType;
            director->analyse = options.analyse;
            if (options.resultsWait) director->resultsWait = *options.resultsWait;
            director->onMatch = [](const singleplayer::MatchRecord& record) {
                std::cout << singleplayer::MatchJson(record) << std::endl;
            };
            director->onFinished = [&world, &status, &autoplayFinished,
                                    matches = *options.autoplay](std::int32_t won,
                                                                 std::int32_t lost, bool ok) {
                std::cout << singleplayer::SummaryJson(matches, won, lost) << std::endl;
                if (!ok) status = 1;
                autoplayFinished = true;
                world.RequestQuit();
            };
        }
        bool refused = false;
        if (options.headless || options.autoplay) {
            // Nobody would read the notice on the screen, and whatever the run did would be
            // lost: it ends before it starts, like a run whose output cannot be written.
            world.sceneLoaded.Add([&world, &refused](const std::string& name, platform::LoadMode) {
                if (name != shell::kGlobalsScene || !G::O || !G::O->Metrics) return;
                const std::string& reason = G::O->Metrics->notSavingReason();
                if (reason.empty()) return;
                std::cerr << "backgammon: nothing can be saved: " << reason << "\n";
                refused = true;
                world.RequestQuit();
            });
        }
        world.LoadScene(shell::kGlobalsScene);

        platform::LoopOptions loop;
        loop.maxFrames = options.frames;
        std::uint64_t framesRun = 0;
        if (!options.headless) {
            platform::render::WindowOptions window;
            window.width = options.windowWidth;
            window.height = options.windowHeight;
            window.fullscreen = options.fullscreen;
            window.screenshot = options.screenshot;
            window.frameStats = options.frameStats;
            window.redrawWhole = options.redrawWhole;
            // Once: when the player first sees a menu to click, the loading screen gone.
            window.onShown = [logged = false](platform::World& w) mutable {
                if (logged || !w.FindScene(shell::kMainMenuScene) ||
                    w.FindScene(shell::kLoadingScene))
                    return;
                logged = true;
                platform::log::Line("First menu frame: ",
                                    static_cast<long long>(platform::MsSinceProcessStart()), " ms");
            };
            std::string error;
            auto backend = platform::render::WindowBackend::Open(world, window, &error);
            if (!backend) {
                std::cerr << "backgammon: " << error << "\n";
                status = 1;
            } else {
                backend->renderer().SetRenderScale(options.renderScale);
                if (options.unpaced) backend->SetFixedStep(true);
                framesRun = platform::RunLoop(world, *backend, loop);
                if (!backend->WriteError().empty()) {
                    std::cerr << "backgammon: " << backend->WriteError() << "\n";
                    if (status == 0) status = kExitWriteFailed;
                }
            }
        } else if (!options.frameStats.empty()) {
            std::cerr << "backgammon: --frame-stats measures drawn frames, and nothing is drawn "
                         "with --headless; use SDL_VIDEODRIVER=offscreen instead\n";
            status = kExitUsage;
        } else if (!options.screenshot.empty()) {
            std::cerr << "backgammon: --screenshot draws nothing with --headless; to render "
                         "without a display use SDL_VIDEODRIVER=offscreen instead\n";
            status = kExitUsage;
        } else {
            platform::render::Renderer::Install(world, platform::render::MakeNullRenderer())
                .SetRenderScale(options.renderScale);
            platform::ui::UISystem::Install(world).drawWithoutPixels = false;
            platform::HeadlessBackend backend;
            framesRun = platform::RunLoop(world, backend, loop);
        }
        // The run's last requests (the final match's win, a sync) reach the server before the
        // process goes; a server that never answers holds the exit for two seconds at most.
        if (auto* http = world.GetService<platform::net::HttpSystem>()) http->Drain(2000);
        if (refused) status = kExitWriteFailed;
        if (director && !autoplayFinished && status != kExitUsage && !refused) {
            // Ended before its matches (--frames, a closed window): the summary of those played.
            std::cout << singleplayer::SummaryJson(director->finished, director->won,
                                                   director->lost)
                      << std::endl;
            if (options.frames && framesRun >= *options.frames) {
                std::cerr << "backgammon: --frames " << *options.frames << " ended the run after "
                          << director->finished << " of the " << *options.autoplay
                          << " matches of --autoplay\n";
                if (status == 0) status = kExitUsage;
            }
        }
        if (options.dumpScene) {
            std::string error;
            if (!platform::ui::WriteSceneDump(world, *options.dumpScene, error)) {
                std::cerr << "backgammon: --dump-scene: " << error << "\n";
                if (status == 0) status = kExitWriteFailed;
            }
        }
    }
    if (options.autoplay && !(std::cout << std::flush)) {
        // Autoplay's lines are its result: a run that could not hand them over did not succeed.
        std::cerr << "backgammon: --autoplay: cannot write its results to the standard output\n";
        if (status == 0) status = kExitWriteFailed;
    }
    if (logFile && !logFile->writeError().empty()) {
        std::cerr << "backgammon: --log: cannot write " << options.logFile << ": "
                  << logFile->writeError() << "\n";
        if (status == 0) status = kExitWriteFailed;
    }
    return status;
}

}  // namespace app
