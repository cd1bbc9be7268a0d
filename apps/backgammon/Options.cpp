/*
 * Turns the command line into an Options value, or into an exit status when the run should not
 * start. ParseCommandLine registers the options with their checks, lets CLI11 parse, and then
 * settles what a single check cannot, such as a position that contradicts the game type. Values
 * that need converting, such as the window size, land in local strings first and are converted
 * after the parse. The functions that look for a problem return an empty string for "none", which
 * is also what a CLI11 check returns for accepted input.
 */
#include "apps/backgammon/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>

#include "apps/backgammon/Version.h"
#include "content/shell/ShellScenes.h"
#include "engine/rules/PositionText.h"
#include "platform/core/Paths.h"

namespace app {

const std::vector<Language>& OfferedLanguages() {
    // Built on the first call and kept for the rest of the run, so the data folder is searched
    // once and the returned reference stays valid.
    static const std::vector<Language> offered = [] {
        std::vector<Language> languages =
            shell::ShippedLanguages(platform::paths::ShippedDataDir());
        // The default language is used whatever the texts hold.
        if (std::find(languages.begin(), languages.end(), Language::English) == languages.end())
            languages.push_back(Language::English);
        // English may just have been added at the end; sorting puts it in its place, so the names
        // are listed in the order of the Language values.
        std::sort(languages.begin(), languages.end());
        return languages;
    }();
    return offered;
}

// Returns an empty string when `name` can be used, else a message listing the names that can.
// Serves as the check of --lang.
std::string LanguageProblem(const std::string& name) {
    const std::optional<Language> language = LanguageFromName(name);
    const auto& offered = OfferedLanguages();
    if (language && std::find(offered.begin(), offered.end(), *language) != offered.end())
        return {};
    // A language that is known but has no shipped texts gets a different opening from a name that
    // is not known at all.
    return (language ? "no translation into '" : "unknown language '") + name +
           "'; valid names: " + LanguageNames(offered);
}

// Reads "1280x720" as 1280 and 720. `w` and `h` are written only on success, so a caller's
// defaults survive a refused text.
bool ParseWindowSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    // Refuses "1280", "x720" and "1280x". Neither half can be empty afterwards, which the digit
    // test below would let through.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    const std::string a = text.substr(0, x), b = text.substr(x + 1);
    // Five digits at most keep std::stoi within the range of int. A second "x" fails here as well:
    // "1x2x3" leaves "2x3" as the height.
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
    // Only the part before the first slash can carry a user name; an "@" further on belongs to the
    // path.
    if (authority.find('@') != std::string::npos) {
        return "a user name or password in the URL would be written to the log; leave it out";
    }
    std::string hostPart = authority;
    std::string port;
    // An IPv6 address stands in brackets because its own colons would be taken for the one before
    // the port. "[::1]:8787" has its bracket at 4, so the host is "[::1]" and the port "8787".
    // Only a colon and a port may follow the bracket.
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return expected;
        hostPart = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return expected;
            port = authority.substr(close + 2);
            // A colon with nothing after it has to be refused here: further down an empty port
            // means that none was given, and it would pass.
            if (port.empty()) return expected;
        }
        if (hostPart.find_first_not_of("[]0123456789abcdefABCDEF:.") != std::string::npos)
            return expected;
    } else {
        // The first colon is enough. In "host:1:2" the port becomes "1:2", which the digit test
        // refuses.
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
        // The length limit keeps std::stoi from overflowing. A number such as 99999 still gets
        // through to the range test and its clearer message.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return expected;
        const int number = std::stoi(port);
        if (number < 1 || number > 65535) return "the port must be from 1 to 65535";
    }
    const std::string suffix = "/velmo/";
    // The length is compared first, since the subtraction would wrap around for a path shorter
    // than the suffix. "/games/velmo/" has 13 characters, so its last 7 are compared from position
    // 6 and it passes.
    if (path.size() < suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return expected;
    }
    // The suffix test alone would accept "/a?b=/velmo/", where the end is part of a query. Spaces,
    // control characters and bytes outside ASCII are refused too.
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '?' || c == '#' || c == '\\') return expected;
    }
    return std::string();
}

namespace {

// The check of --render-scale and the later lookup share this table, so a name that passed the
// check is sure to be found.
const std::map<std::string, platform::render::RenderScale>& RenderScaleNames() {
    using platform::render::RenderScale;
    static const std::map<std::string, RenderScale> names{{"auto", RenderScale::Auto},
                                                          {"100", RenderScale::Percent100},
                                                          {"75", RenderScale::Percent75},
                                                          {"50", RenderScale::Percent50}};
    return names;
}

// Whole decimal numbers only: "-1" would wrap around, "0x10" be read as hexadecimal and ""
// count as no value at all.
std::optional<std::uint64_t> ParseWhole(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still be too many: 18446744073709551616 is one above the largest 64-bit
    // value, and from_chars reports it as out of range.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Names the integer type behind an option's variable: T itself here, or the contained type when T
// is an optional. AddWhole needs it for its cast.
template <typename T>
struct ValueOf {
    using type = T;
};
// For std::optional<std::int32_t> this yields std::int32_t. Assigning such a value fills the
// optional, while an option that was not given leaves it empty.
template <typename T>
struct ValueOf<std::optional<T>> {
    using type = T;
};

// An option taking a whole number from `min` to `max` into `out` (an integer or an optional
// one); anything else is refused naming the option.
template <typename T>
CLI::Option* AddWhole(CLI::App& cli, const std::string& name, T& out, std::uint64_t min,
                      std::uint64_t max, const std::string& help) {
    // The option is taken as text so that ParseWhole decides what counts as a number, not CLI11's
    // own conversion. `out` is captured by reference and must live until the parse is over; the
    // name is copied because the callback outlives this call.
    return cli
        .add_option_function<std::string>(
            name,
            [&out, name, min, max](const std::string& text) {
                const std::optional<std::uint64_t> value = ParseWhole(text);
                if (!value || *value < min || *value > max) {
                    // The largest 64-bit value as `max` stands for "no upper limit" and is worded
                    // that way. With limits of 1 and 2, the text "3" gives "expected a whole
                    // number from 1 to 2, got '3'".
                    const std::string range =
                        max == std::numeric_limits<std::uint64_t>::max()
                            ? std::to_string(min) + " or more"
                            : "from " + std::to_string(min) + " to " + std::to_string(max);
                    throw CLI::ValidationError(
                        name, "expected a whole number " + range + ", got '" + text + "'");
                }
                // The range test above is the only guard for this cast, so a caller's `max` has to
                // fit the type of `out`.
                out = static_cast<typename ValueOf<T>::type>(*value);
            },
            help)
        ->type_name("N");
}

// A file or folder name; an empty one would quietly mean "none" (or, for the data folder, the
// player's real one).
CLI::Validator NotEmpty(const std::string& what) {
    // `what` is copied into the lambda because the validator is used long after this call returns.
    // The empty second argument adds nothing to the help text.
    return CLI::Validator(
        [what](std::string& value) -> std::string {
            return value.empty() ? "expected a " + what + " name, got an empty one" : std::string();
        },
        "");
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    // The options are bound straight to the fields of the returned object, so parsing fills it in
    // place. exitStatus is set only for help, version and errors; if it is left alone, the run
    // goes ahead.
    Options& o = result.options;
    // CLI11 keeps references to this and the other local strings, so they must stay alive until
    // the parse has run. Empty afterwards means that the option was not given.
    std::string window;

    CLI::App cli{"A 3D backgammon game against a computer opponent.", "backgammon"};
    cli.set_version_flag("--version", std::string("backgammon ") + kVersion);
    cli.footer(
        "Settings the data folder's settings.json holds (server, embedded_server, window, "
        "fullscreen, language, and the about window's site_link, mail_link and policy_link) "
        "apply where these options are not given. Exit status: 0 done, "
        "1 the run failed (no display, a match given up), 2 a wrong option, 4 a file asked "
        "for (--log, --screenshot, --frame-stats, --dump-scene) could not be written.");
    cli.add_flag("--headless", o.headless,
                 "No window and no sound; a virtual clock stepped as fast as the CPU allows "
                 "(default: a window)");
    AddWhole(cli, "--frames", o.frames, 0, std::numeric_limits<std::uint64_t>::max(),
             "Stop after N frames (default: no limit)");
    AddWhole(cli, "--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(),
             "Seed every random draw of the run (default: from the system's entropy; every "
             "run logs 'Random seed: N')");
    cli.add_option_function<std::string>(
           "--time-scale",
           [&o](const std::string& text) {
               float value = 0;
               const auto [end, ec] =
                   std::from_chars(text.data(), text.data() + text.size(), value);
               // Below a tenth a headless match takes hours of frames; NaN never ends one.
               if (text.empty() || ec != std::errc{} || end != text.data() + text.size() ||
                   !std::isfinite(value) || value < kMinTimeScale || value > kMaxTimeScale) {
                   throw CLI::ValidationError(
                       "--time-scale", "expected a number from 0.1 to 100, got '" + text + "'");
               }
               o.timeScale = value;
           },
           "Speed of the game clock, from 0.1 to 100 (default: 1)")
        ->type_name("X");
    cli.add_option("--data-dir", o.dataDir,
                   "The persistent data folder (default: $XDG_DATA_HOME/backgammon, else "
                   "~/.local/share/backgammon)")
        ->type_name("DIR")
        ->check(NotEmpty("folder"));
    cli.add_option("--log", o.logFile, "Also write the debug log to FILE (default: none)")
        ->type_name("FILE")
        ->check(NotEmpty("file"));
    cli.add_option("--window", window,
                   "Window size in pixels, from 64x64 to 16384x16384 (default: 1280x720)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // The numbers are dropped here, since a check only accepts or refuses. The text is
                // parsed again once the whole command line has been read.
                int w = 0, h = 0;
                return ParseWindowSize(value, w, h) ? std::string()
                                                    : "expected WxH, for example 1280x720";
            },
            ""));
    // The pointer is kept because only the option's count tells later whether the flag was given;
    // the value false would look the same as the default.
    auto* fullscreen = cli.add_flag("--fullscreen", o.fullscreen,
                                    "Full screen on the desktop's resolution (default: a window)");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the last frame to FILE before exit (default: none)")
        ->type_name("FILE")
        ->check(NotEmpty("file"));
    std::string language;
    cli.add_option("--lang", language,
                   "Interface language by name: " + LanguageNames(OfferedLanguages()) +
                       " (default: the locale's, from LC_ALL, LC_MESSAGES or LANG)")
        ->type_name("NAME")
        ->check(CLI::Validator([](std::string& value) { return LanguageProblem(value); }, ""));
    cli.add_flag("--unpaced", o.unpaced,
                 "Draw the frames one after another as fast as the machine can, each moving the "
                 "game on by one frame at the frame rate, so the game runs faster than real "
                 "time: for tests and measurements (default: paced to the frame rate)");
    cli.add_flag("--no-sound", o.noSound,
                 "No sound effects in this run, nothing is stored (default: as the game's "
                 "settings say)");
    cli.add_flag("--no-music", o.noMusic,
                 "No music in this run, nothing is stored (default: as the game's settings say)");
    AddWhole(cli, "--game-type", o.gameType, 1, 2,
             "Start straight into a match of type 1 (classic) or 2 (long); with --autoplay, "
             "the type of every match (default: none; autoplay alternates 1 and 2)");
    AddWhole(cli, "--autoplay", o.autoplay, 0, 1000000,
             "Play N whole matches with scripted taps for the human side, print one JSON line "
             "per match and a summary, then exit (default: none, a person plays)");
    cli.add_option("--opponent", o.opponent,
                   "The computer's side for this run: standard (the rule table) or a level of "
                   "the trained player, 1 (Novice) to 5 (Master); strong is level 3 (default: "
                   "the player's stored choice)")
        ->check(CLI::IsMember({"standard", "strong", "1", "2", "3", "4", "5"}));
    cli.add_option("--autoplay-policy", o.autoplayPolicy,
                   "How --autoplay plays the human side: greedy, strong (the hand-written "
                   "search over whole throws) or a level of the trained player, 1 to 5 "
                   "(default: greedy)")
        ->check(CLI::IsMember({"greedy", "strong", "1", "2", "3", "4", "5"}));
    AddWhole(cli, "--results-wait", o.resultsWait, 0, 600,
             "With --autoplay, the seconds of real time each match's result window waits for "
             "the server's best results before the run goes on without them (default: 10)");
    cli.add_option("--position", o.position,
                   "Start the match from a position text (see README), for example the classic "
                   "start C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0; its "
                   "variant is the game type (default: the start position or the saved game)")
        ->type_name("TEXT")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // Only the verdict is used here; the option stores the text itself, and its game
                // type is read after the parse.
                const rules::PositionParse parsed = rules::parsePositionText(value);
                return parsed.position ? "" : "not a position: " + parsed.error;
            },
            ""));
    cli.add_option("--export-dir", o.exportDir,
                   "Write each finished match of the run to DIR as match-<yyyymmdd>-<n>.mat "
                   "(classic) or .txt (long) (default: none)")
        ->type_name("DIR")
        ->check(NotEmpty("folder"));
    cli.add_flag("--analyse", o.analyse,
                 "With --autoplay, rate both sides' decisions and add \"error_rate\":[E1,E2] "
                 "(thousandths of a game lost per unforced decision) to each match's line "
                 "(default: off)");
    cli.add_option("--frame-stats", o.frameStats,
                   "Write one CSV row per frame to FILE: frame, wall_ms (until the picture is "
                   "finished), cpu_ms (all threads), redrawn (1 or 0), scale (of the 3D scene), "
                   "area (share of the scene drawn again, 0 to 1), t_ms (since the process "
                   "started) (default: none)")
        ->type_name("FILE")
        ->check(NotEmpty("file"));
    std::string redraw;
    cli.add_option("--redraw", redraw,
                   "partial: a frame draws the 3D scene again only around what changed; whole: "
                   "all of it every time, for measuring (default: partial)")
        ->type_name("WHAT")
        ->check(CLI::IsMember({"partial", "whole"}));
    std::string renderScale;
    cli.add_option("--render-scale", renderScale,
                   "Resolution of the 3D scene against the window's: auto (lowered while frames "
                   "miss 60 per second), 100, 75 or 50; the interface stays sharp (default: "
                   "auto)")
        ->type_name("SCALE")
        ->check(CLI::IsMember(RenderScaleNames()).description(""));
    cli.add_option("--dump-scene", o.dumpScene,
                   "When the run ends, write every loaded scene and its object tree to FILE as "
                   "JSON (default: none)")
        ->type_name("FILE");

    // Kept so that --offline below can exclude it: giving both is a parse error, so no order of
    // precedence is needed between them.
    auto* server =
        cli.add_option("--server", o.server,
                       "The game server's base URL, ending in /velmo/, for example "
                       "http://127.0.0.1:8787/velmo/ (default: the embedded server, started "
                       "inside the game on a free loopback port)")
            ->type_name("URL")
            ->check(CLI::Validator(
                [](std::string& value) -> std::string { return ServerUrlProblem(value); }, ""));
    cli.add_flag("--offline", o.offline,
                 "No game server: nothing is sent, ratings and registration stay empty "
                 "(default: the embedded server)")
        ->excludes(server);
    cli.add_flag("--dev", o.dev,
                 "Show the developer panel in the main menu: it opens every window and "
                 "loads scenes (default: hidden)");

    try {
        cli.parse(argc, argv);
        if (!window.empty()) {
            // The result can be ignored because the option's check has already accepted this text.
            // `given` records what was chosen on the command line, since the data folder's
            // settings apply only to what was not.
            ParseWindowSize(window, o.windowWidth, o.windowHeight);
            o.given.window = true;
        }
        o.given.fullscreen = fullscreen->count() > 0;
        // The check has let only offered names through. Without --lang the field keeps its initial
        // value, which leaves the choice to the locale or the settings.
        if (!language.empty()) o.language = LanguageFromName(language);
        // Both "partial" and a missing option give false.
        o.redrawWhole = redraw == "whole";
        if (!renderScale.empty()) o.renderScale = RenderScaleNames().at(renderScale);
        if (o.position) {
            // Reading the position without a test relies on the option's check, which has parsed
            // the same text successfully.
            const std::int32_t type = rules::parsePositionText(*o.position).position->gameType;
            // The position decides the game type: alone it sets it, and together with the same
            // --game-type it changes nothing. A classic position with --game-type 2 is refused,
            // and since the error is thrown inside the try block it is reported like a wrong
            // option.
            if (o.gameType && *o.gameType != type)
                throw CLI::ValidationError("--position", "the position is of game type " +
                                                             std::to_string(type) + ", not " +
                                                             std::to_string(*o.gameType));
            o.gameType = type;
        }
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        result.exitStatus = 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        result.exitStatus = 0;
    } catch (const CLI::ParseError& e) {
        // The help and version requests are ParseErrors as well, so their handlers have to come
        // first; here they would be printed as mistakes and end with the usage status.
        std::cerr << "backgammon: " << e.what() << " (see --help)\n";
        result.exitStatus = kExitUsage;
    }
    return result;
}

}  // namespace app
