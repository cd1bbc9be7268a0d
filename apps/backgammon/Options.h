#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Language.h"
#include "platform/render/RenderScale.h"

namespace app {

// Exit statuses of the game besides 0 (done) and 1 (the run failed: no display, a match given
// up).
inline constexpr int kExitUsage = 2;        // a wrong option, refused with one line naming it
inline constexpr int kExitWriteFailed = 4;  // a file the command line asked for was not written

inline constexpr float kMinTimeScale = 0.1f;
inline constexpr float kMaxTimeScale = 100.0f;

// Everything the command line can set. Defaults are the values a player gets with no options.
// The languages the game can be asked for: those whose shipped texts are complete, and the
// default one, in the order of their values. Read from the shipped texts once per run.
const std::vector<Language>& OfferedLanguages();

// Why `name` cannot be the interface language, with the offered names; empty when it can.
std::string LanguageProblem(const std::string& name);

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::optional<std::uint64_t> seed;
    float timeScale = 1.0f;
    // Empty: the default persistent data folder.
    std::string dataDir;
    std::string logFile;
    // --window WxH, --fullscreen, --screenshot FILE (a PNG of the last frame, written at exit).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string screenshot;
    // --lang NAME: the interface language instead of the locale's.
    std::optional<Language> language;
    // The about window's links, from settings.json only ("site_link", "mail_link",
    // "policy_link"); empty when unset.
    std::string siteLink, mailLink, policyLink;
    // --unpaced: frames drawn one after another, each a fixed step of the game's clock.
    bool unpaced = false;
    // --no-sound, --no-music: silence for this run only; nothing is stored.
    bool noSound = false;
    bool noMusic = false;
    // --game-type 1|2: start straight into a match of that type (the type of --autoplay's
    // matches; without it they alternate).
    std::optional<std::int32_t> gameType;
    // --autoplay N: N whole matches with scripted taps for the human side, one JSON line each.
    std::optional<std::int32_t> autoplay;
    // --opponent standard|strong|1...5: the computer's side for this run, over the stored choice.
    std::optional<std::string> opponent;
    // --autoplay-policy greedy|strong|1...5: how --autoplay plays the human side.
    std::string autoplayPolicy = "greedy";
    // --results-wait S: with --autoplay, the real seconds each result window waits for the
    // server's best results; none keeps the director's own.
    std::optional<std::int32_t> resultsWait;
    // --position TEXT: the matches start from this position text (its variant sets the game
    // type); checked before the run.
    std::optional<std::string> position;
    // --export-dir DIR: each finished match of the run as DIR/match-<yyyymmdd>-<n>.mat or .txt.
    std::optional<std::string> exportDir;
    // --analyse: with --autoplay, each match's JSON line carries the error rates of both sides.
    bool analyse = false;
    // --frame-stats FILE: a CSV row per drawn or shown frame (the window's cost from outside).
    std::string frameStats;
    // --redraw whole: every new picture draws the whole scene, for measuring; "partial" (the
    // default) draws only around what changed.
    bool redrawWhole = false;
    // --render-scale auto|100|75|50: the 3D scene's resolution against the window's.
    platform::render::RenderScale renderScale = platform::render::RenderScale::Auto;
    // --dump-scene FILE: every loaded scene and its object tree as JSON, written when the run ends.
    std::optional<std::string> dumpScene;
    // --server URL: the game server's base URL, an http(s) URL whose path ends in "/velmo/".
    std::optional<std::string> server;
    // --offline: no server at all; nothing is sent and every request ends as NoConnection.
    bool offline = false;
    // --dev: the developer panel in the main menu.
    bool dev = false;
    // Which settings the command line gave that are not told by their value (the server and
    // the language are, by being set); a settings file does not override them.
    struct Given {
        bool window = false;
        bool fullscreen = false;
    } given;
};

// Outcome of parsing: either options to run with, or an exit status with the text already
// printed (help, version, or one line naming the wrong option).
struct ParseResult {
    Options options;
    std::optional<int> exitStatus;
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

// "1280x720" into w and h, sizes from 64 to 16384 pixels; false (w and h untouched) otherwise.
bool ParseWindowSize(const std::string& text, int& w, int& h);
// Empty when `url` is a game server's base URL the client may use, else what is wrong with it.
std::string ServerUrlProblem(const std::string& url);

}  // namespace app
