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

// The form of the client's host: http or https, a host name or address with an optional port,
// a path that ends in "/velmo/", and nothing after it. User names and passwords are refused:
// the host is written into the log with every request.
std::string ServerUrlProblem(const std::string& url) {
    const std::string expected =
        "expected an http URL whose path ends in /velmo/, for example "
        "http://127.0.0.1:8787/velmo/";
    std::string rest;
    for (const char* scheme : {"http://", "https://"}) {
        if (url.rfind(scheme, 0) == 0) rest = url.substr(std::string(scheme).size());
    }
    if (rest.empty()) return expected;
    const auto slash = rest.find('/');
    if (slash == std::string::npos || slash == 0) return expected;
    const std::string authority = rest.substr(0, slash);
    const std::string path = rest.substr(slash);
    if (authority.find('@') != std::string::npos) {
        return "a user name or password in the URL would be written to the log; leave it out";
    }
    std::string hostPart = authority;
    std::string port;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return expected;
        hostPart = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return expected;
            port = authority.substr(close + 2);
            if (port.empty()) return expected;
        }
        if (hostPart.find_first_not_of("[]0123456789abcdefABCDEF:.") != std::string::npos)
            return expected;
    } else {
        const auto colon = authority.find(':');
        if (colon != std::string::npos) {
            hostPart = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return expected;
        }
        if (hostPart.empty() ||
            hostPart.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "0123456789.-") != std::string::npos) {
            return expected;
        }
    }
    if (!port.empty()) {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return expected;
        const int number = std::stoi(port);
        if (number < 1 || number > 65535) return "the port must be from 1 to 65535";
    }
    const std::string suffix = "/velmo/";
    if (path.size() < suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return expected;
    }
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '?' || c == '#' || c == '\\') return expected;
    }
    return std::string();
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
    cli.add_option("--opponent", o.opponent,
                   "The computer's side for this run: standard (the rule table) or strong (a "
                   "search over whole throws); default: the player's stored choice")
        ->check(CLI::IsMember({"standard", "strong"}));
    cli.add_option("--autoplay-policy", o.autoplayPolicy,
                   "How --autoplay plays the human side: greedy (default) or strong")
        ->check(CLI::IsMember({"greedy", "strong"}));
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

    auto* server =
        cli.add_option("--server", o.server,
                       "The game server's base URL, ending in /velmo/ (for example "
                       "http://127.0.0.1:8787/velmo/)")
            ->check(CLI::Validator(
                [](std::string& value) -> std::string { return ServerUrlProblem(value); }, "URL"));
    cli.add_flag("--offline", o.offline,
                 "No game server: nothing is sent, ratings and registration stay empty")
        ->excludes(server);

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
