#include "apps/backgammon/Options.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <map>

#include "apps/backgammon/Version.h"

namespace app {
namespace {

// "1280x720" → 1280, 720; sizes from 64 to 16384 pixels.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    const std::string a = text.substr(0, x), b = text.substr(x + 1);
    auto digits = [](const std::string& s) {
        return s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(a) || !digits(b)) return false;
    const int pw = std::stoi(a), ph = std::stoi(b);
    if (pw < 64 || ph < 64 || pw > 16384 || ph > 16384) return false;
    w = pw;
    h = ph;
    return true;
}

const std::map<std::string, platform::render::RenderScale>& RenderScaleNames() {
    using platform::render::RenderScale;
    static const std::map<std::string, RenderScale> names{{"auto", RenderScale::Auto},
                                                          {"100", RenderScale::Percent100},
                                                          {"75", RenderScale::Percent75},
                                                          {"50", RenderScale::Percent50}};
    return names;
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    std::string window;

    CLI::App cli{"A 3D backgammon game against a computer opponent.", "backgammon"};
    cli.set_version_flag("--version", std::string("backgammon ") + kVersion);
    cli.add_flag("--headless", o.headless,
                 "No window and no sound; a virtual clock stepped as "
                 "fast as the CPU allows");
    cli.add_option("--frames", o.frames, "Stop after N frames");
    cli.add_option("--seed", o.seed,
                   "Seed every random draw of the run (default: from the system's entropy; every "
                   "run logs 'Random seed: N')");
    cli.add_option("--time-scale", o.timeScale, "Speed of the game clock")
        ->check(CLI::Range(0.0f, 100.0f));
    cli.add_option("--data-dir", o.dataDir, "The persistent data folder");
    cli.add_option("--log", o.logFile, "Also write the debug log to FILE");
    cli.add_option("--window", window, "Window size in pixels, WxH (default 1280x720)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                int w = 0, h = 0;
                return ParseWindowSize(value, w, h) ? std::string()
                                                    : "expected WxH, for example 1280x720";
            },
            "WxH"));
    cli.add_flag("--fullscreen", o.fullscreen, "Full screen on the desktop's resolution");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the last frame to FILE before exit");
    std::string language;
    cli.add_option("--lang", language, "Interface language by name, instead of the locale's")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                return LanguageFromName(value)
                           ? std::string()
                           : "unknown language '" + value + "'; valid names: " + LanguageNames();
            },
            "NAME"));
    cli.add_flag("--no-sound", o.noSound, "No sound effects in this run (nothing is stored)");
    cli.add_flag("--no-music", o.noMusic, "No music in this run (nothing is stored)");
    cli.add_option("--game-type", o.gameType,
                   "Start straight into a match of type 1 (classic) or 2 (long); with "
                   "--autoplay, the type of every match")
        ->check(CLI::Range(1, 2));
    cli.add_option("--autoplay", o.autoplay,
                   "Play N whole matches with scripted taps for the human side, print one JSON "
                   "line per match and a summary, then exit")
        ->check(CLI::Range(0, 1000000));
    cli.add_option("--frame-stats", o.frameStats,
                   "Write one CSV row per frame to FILE: frame, wall_ms (until the picture is "
                   "finished), cpu_ms (all threads), redrawn (1 or 0), scale (of the 3D scene)");
    std::string renderScale;
    cli.add_option("--render-scale", renderScale,
                   "Resolution of the 3D scene against the window's: auto (lowered while frames "
                   "miss 60 per second), 100, 75 or 50; the interface stays sharp")
        ->check(CLI::IsMember(RenderScaleNames()));
    cli.add_option("--dump-scene", o.dumpScene,
                   "When the run ends, write every loaded scene and its object tree to FILE as "
                   "JSON");

    try {
        cli.parse(argc, argv);
        if (!window.empty()) ParseWindowSize(window, o.windowWidth, o.windowHeight);
        if (!language.empty()) o.language = LanguageFromName(language);
        if (!renderScale.empty()) o.renderScale = RenderScaleNames().at(renderScale);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        result.exitStatus = 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        result.exitStatus = 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "backgammon: " << e.what() << " (see --help)\n";
        result.exitStatus = 2;
    }
    return result;
}

}  // namespace app
