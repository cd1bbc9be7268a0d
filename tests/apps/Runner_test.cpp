// Runs of the real backgammon executable, each waited for before the test goes on.

#include <sqlite3.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/game/SinglePlayerScene.h"
#include "platform/device/InstanceLock.h"
#include "platform/json/Reader.h"
#include "server/Actions.h"
#include "server/Form.h"
#include "server/SqliteStore.h"
#include "tests/apps/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using testing_apps::Slurp;
using testing_apps::TempDir;

// What one finished run left behind. The status stays negative when the process could not be
// started, so -1 cannot be mistaken for the exit codes 0, 2, 3 and 4 that the tests compare with.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the game with `args`, its standard output and error into files named after `name` in
// `dir`, and waits for it to exit.
Outcome RunGame(const TempDir& dir, const std::string& name, const std::vector<std::string>& args) {
    // Both streams go to files and are read back after the exit, so the test has no pipe to drain
    // while it waits. A name of its own keeps a run's files apart from those of other runs in the
    // same folder.
    const fs::path outFile = dir / (name + ".out");
    const fs::path errFile = dir / (name + ".err");
    Outcome outcome;
    outcome.status = testing_apps::RunGameProcess(args, {}, outFile, errFile);
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs:
    // the ASSERT macros return without one. The caller still gets an Outcome, and its own check of
    // the status fails as well.
    if (outcome.status < 0) ADD_FAILURE() << "cannot start " << BG_BACKGAMMON;
    outcome.out = Slurp(outFile);
    outcome.err = Slurp(errFile);
    return outcome;
}

// Text without a newline comes back whole, because find then gives npos and substr takes that as
// the rest of the string.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Plays the same kind of match three times. Two runs without --seed must log different seeds, and
// the third, given the first one's seed, must print the same standard output. The data folder is
// named after the run, so no profile carries over from one run to the next.
TEST(Runner, UnseededRunsLogDifferentSeedsAndALoggedSeedReplaysTheRun) {
    TempDir dir;
    struct Match {
        std::string seed;
        std::string record;
    };
    // One whole match by scripted taps on a fresh data folder: its record depends on every die.
    auto play = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {
            "--headless",          "--autoplay", "1",
            "--game-type",         "1",          "--data-dir",
            (dir / name).string(), "--log",      (dir / (name + ".log")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome run = RunGame(dir, name, args);
        // These checks are EXPECT and not ASSERT because the lambda returns a Match.
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.err, "") << name << ": the debug log goes only to --log";
        // The seed is the log's first line, before anything could draw from it.
        const std::string prefix = "Random seed: ";
        const std::string first = FirstLine(Slurp(dir / (name + ".log")));
        // With 0 as its second argument rfind tries that position alone, which makes it a test for
        // a prefix; the result is 0 on a match and npos otherwise. The same idiom is used further
        // down for messages and file headers.
        EXPECT_EQ(first.rfind(prefix, 0), 0u) << name << ": " << first;
        // The seed is what follows the 13 characters of the prefix. A line that lacks the prefix
        // gives an empty seed, as substr(13) would throw on a shorter line.
        return Match{first.rfind(prefix, 0) == 0 ? first.substr(prefix.size()) : "", run.out};
    };

    const Match first = play("first", {});
    const Match second = play("second", {});
    EXPECT_NE(first.seed, second.seed);

    const Match replay = play("replay", {"--seed", first.seed});
    EXPECT_EQ(replay.seed, first.seed);
    // Without this check two empty outputs would pass as a faithful replay.
    EXPECT_NE(first.record, "");
    EXPECT_EQ(replay.record, first.record);
}

// Pre-order search of a dumped object tree for an object named `name`.
const platform::json::Node* FindObject(const platform::json::Array& objects,
                                       const std::string& name) {
    for (const platform::json::Node& o : objects) {
        // A parent is tested before its children, and an earlier sibling's whole subtree before
        // the next sibling, so the first of several objects with one name wins. The pointer leads
        // into the caller's parsed dump and is good for as long as that lives.
        if (o.Find("name")->Value() == name) return &o;
        // The dump has to give an object a children array even when it has no children, since the
        // result of Find is dereferenced directly.
        if (const auto* found = FindObject(*o.Find("children")->AsArray(), name)) return found;
    }
    return nullptr;
}

// Stops at the first object, at whatever depth, that has a "text" member. Its presence decides and
// its value is not read, so a label with an empty string counts too.
bool AnyLabel(const platform::json::Array& objects) {
    for (const platform::json::Node& o : objects) {
        if (o.Find("text") || AnyLabel(*o.Find("children")->AsArray())) return true;
    }
    return false;
}

// Covers two ways for a run to end, a frame limit and a number of matches. Both must leave a dump
// in which the game scene is loaded and active and holds the board with its columns and labels.
TEST(Runner, AHeadlessRunDumpsTheGameBoardSceneWhenItEnds) {
    struct Case {
        std::vector<std::string> args;
        // The frame the dump names; 0 when only the run knows (a whole match).
        int frame;
    };
    const Case cases[] = {
        {{"--frames", "60", "--game-type", "2"}, 60},
        {{"--autoplay", "1", "--game-type", "1"}, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = (dir / "scene.json").string();
        std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(),
                                         "--dump-scene", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunGame(dir, "run", args);
        // The first option differs between the two cases, --frames and --autoplay, so it is enough
        // to tell them apart in a failure message.
        const std::string name = c.args.front();
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        const auto dump = platform::json::Parse(Slurp(file));
        ASSERT_TRUE(dump && dump->IsObject()) << name << ": " << Slurp(file);
        const int frame = dump->Find("frame")->AsInt();
        // With --frames 60 the dump must name frame 60 exactly. How long a whole match takes
        // depends on its dice, so there the frame need only be positive.
        if (c.frame) {
            EXPECT_EQ(frame, c.frame) << name;
        } else {
            EXPECT_GT(frame, 0) << name;
        }

        const platform::json::Node* game = nullptr;
        for (const platform::json::Node& scene : *dump->Find("scenes")->AsArray()) {
            // The pointer leads into dump, which outlives its use here. The scene is looked up by
            // name because the dump may list several.
            if (scene.Find("name")->Value() == singleplayer::kSceneName) game = &scene;
        }
        ASSERT_TRUE(game) << name << ": the game scene is loaded after a second of play";
        EXPECT_TRUE(game->Find("active")->AsBool()) << name;
        const platform::json::Array& objects = *game->Find("objects")->AsArray();
        const platform::json::Node* board = FindObject(objects, "GameBoard");
        ASSERT_TRUE(board) << name;
        EXPECT_TRUE(board->Find("active")->AsBool()) << name;
        const platform::json::Array& columns = *board->Find("children")->AsArray();
        // The search starts from the board's children and not from the scene, so a column found
        // elsewhere in the scene would not count.
        for (const char* column : {"Column1", "Column12", "Column13"})
            EXPECT_TRUE(FindObject(columns, column)) << name << ": " << column;
        EXPECT_TRUE(AnyLabel(objects)) << name << ": the game's labels carry their text";
    }
}

// The text of the label of the object named `name`, or "" when there is none.
std::string LabelOf(const platform::json::Array& objects, const std::string& name) {
    // A missing object and an object without text both give "". A caller that must tell them apart
    // has to look for the object with FindObject as well.
    const platform::json::Node* o = FindObject(objects, name);
    const platform::json::Node* text = o ? o->Find("text") : nullptr;
    return text ? text->Value() : std::string();
}

// Starts the game once per language with a fresh data folder, lets it run 90 frames and reads the
// scene dump. By then the main menu must be loaded and active, with the play button's caption in
// the language asked for.
TEST(Runner, StartUpLandsInTheMainMenuInTheInterfaceLanguage) {
    const std::pair<const char*, const char*> languages[] = {
        {"English", "Play"}, {"Russian", "Играть"}, {"German", "Spielen"}, {"Turkish", "Oyna"}};
    for (const auto& [language, play] : languages) {
        TempDir dir;
        const std::string file = (dir / "scene.json").string();
        const Outcome run = RunGame(dir, "run",
                                    {"--headless", "--frames", "90", "--lang", language,
                                     "--data-dir", (dir / "data").string(), "--dump-scene", file});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto dump = platform::json::Parse(Slurp(file));
        ASSERT_TRUE(dump && dump->IsObject());
        const platform::json::Node* menu = nullptr;
        for (const platform::json::Node& scene : *dump->Find("scenes")->AsArray()) {
            if (scene.Find("name")->Value() == "MainMenu") menu = &scene;
        }
        ASSERT_TRUE(menu) << language;
        EXPECT_TRUE(menu->Find("active")->AsBool());
        const platform::json::Array& objects = *menu->Find("objects")->AsArray();
        // A missing button would give "" here too; the ASSERT_TRUE below is what rules that out.
        EXPECT_EQ(LabelOf(objects, "PlayButton"), "") << "the label is a child of the button";
        const platform::json::Node* button = FindObject(objects, "PlayButton");
        ASSERT_TRUE(button);
        // The search is confined to the button's own children, because a name as general as Label
        // may belong to other objects of the menu.
        EXPECT_EQ(LabelOf(*button->Find("children")->AsArray(), "Label"), play) << language;
        EXPECT_FALSE(FindObject(objects, "DRAFT")) << "the developer panel needs --dev";
    }
}

// Plays one seeded match, then opens the profile database that the finished process left and
// checks the dice statistics, which are kept as JSON text in one row of Variables.
TEST(Runner, AutoplayCountsEveryThrowOfBothSidesInTheDiceStatistics) {
    TempDir dir;
    const Outcome run = RunGame(
        dir, "run",
        {"--headless", "--autoplay", "1", "--seed", "4", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, so success here does not prove that the game wrote a
    // profile. An empty new database would fail at the next step, where the table Variables is not
    // found.
    ASSERT_EQ(sqlite3_open((dir / "data" / "metrics.bytes").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT text FROM Variables WHERE name = 'dice_stats'", -1,
                                 &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto stats = platform::json::Parse(text ? text : "");
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_TRUE(stats && stats->IsObject()) << (text ? text : "null");
    const int throws = stats->Find("throws")->AsInt();
    // Adds up the counters of the separate faces. After 20 throws the sum has to be 40, so a
    // double adds two to its face and not four for the moves it allows.
    int faces = 0;
    for (const platform::json::Node& n : *stats->Find("faces")->AsArray())
        faces += n.AsInt();
    // A match has at least a dozen throws; each shows two faces.
    EXPECT_GT(throws, 12);
    EXPECT_EQ(faces, 2 * throws);
}

// Plays three matches in one run and expects one file per match in the export folder, with a name
// and a header that fit the variant played.
TEST(Runner, AutoplayWritesEachMatchOfTheRunToTheExportFolder) {
    TempDir dir;
    const fs::path out = dir / "matches";
    const Outcome run =
        RunGame(dir, "run",
                {"--headless", "--offline", "--autoplay", "3", "--seed", "2", "--data-dir",
                 (dir / "data").string(), "--export-dir", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out))
        names.push_back(entry.path().filename().string());
    // The order in which directory_iterator lists entries is unspecified; sorting makes failures
    // come out in the same order from run to run.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 3u);
    // Autoplay alternates the variants: classic, long, classic.
    const std::regex name("match-[0-9]{8}-([123])\\.(mat|txt)");
    std::smatch m;
    // regex_match has to fit the whole name, so a leftover with an extra suffix fails here: eight
    // digits, a number from 1 to 3, and one of the two extensions.
    for (const std::string& n : names)
        EXPECT_TRUE(std::regex_match(n, m, name)) << n;
    for (const std::string& n : names) {
        const std::string text = Slurp(out / n);
        // The extension tells which header to expect: .mat goes with the classic variant and .txt
        // with the long one.
        const bool classic = n.ends_with(".mat");
        EXPECT_EQ(text.rfind(classic ? " 1 point match\n" : " 1 point long variant match\n", 0), 0u)
            << n;
        EXPECT_NE(text.find("Wins 1 point"), std::string::npos) << n;
    }
}

// Tries a file in a folder that does not exist, and then a path that is itself a folder. Both must
// be turned down with status 2 and a single line, before a data folder is made.
TEST(Runner, ADumpPathThatCannotBeWrittenIsRefusedBeforeTheRun) {
    TempDir dir;
    for (const std::string& bad :
         {(dir / "missing" / "scene.json").string(), (dir / "").string()}) {
        const Outcome run = RunGame(dir, "run",
                                    {"--headless", "--frames", "5", "--data-dir",
                                     (dir / "data").string(), "--dump-scene", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.err.rfind("backgammon: --dump-scene: cannot write", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << "the run never started";
    }
}

// Runs the game with `args` and the environment additions `env`, in a fresh folder of its own.
Outcome RunIn(const TempDir& dir, const std::string& name, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {}) {
    const fs::path outFile = dir / (name + ".out");
    const fs::path errFile = dir / (name + ".err");
    Outcome outcome;
    // Unlike RunGame this reports no failure of its own when the process cannot be started; the
    // negative status then fails the caller's check. The entries of env have the form NAME=value.
    outcome.status = testing_apps::RunGameProcess(args, env, outFile, errFile);
    outcome.out = Slurp(outFile);
    outcome.err = Slurp(errFile);
    return outcome;
}

// Counts newlines, so a last line that is not terminated does not count. A result of 1 for a
// one-line message therefore also shows that it ends with a newline.
std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the game once per bad value and expects status 2, a single line on standard error that
// begins with the option's name, and no data folder.
TEST(Runner, AWrongValueIsRefusedBeforeTheRunWithOneLineNamingItsOption) {
    struct Case {
        std::vector<std::string> args;
        // The option the message must name, which need not be the first of args: --game-type 2 is
        // followed by a position that does not go with it, and there the refusal has to name
        // --position.
        std::string option;
    };
    // Two to the 64th, one more than the largest unsigned 64-bit number. A parser that wrapped
    // around would take it for 0 and start the run.
    const std::string two64 = "18446744073709551616";
    const Case cases[] = {
        {{"--data-dir", ""}, "--data-dir"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", two64}, "--frames"},
        {{"--frames", ""}, "--frames"},
        {{"--frames", "0x10"}, "--frames"},
        {{"--time-scale", "nan"}, "--time-scale"},
        {{"--time-scale", "inf"}, "--time-scale"},
        {{"--time-scale", "0"}, "--time-scale"},
        {{"--time-scale", "1e-30"}, "--time-scale"},
        {{"--time-scale", "101"}, "--time-scale"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", two64}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--autoplay", "-1"}, "--autoplay"},
        {{"--game-type", "3"}, "--game-type"},
        {{"--log", ""}, "--log"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--frame-stats", ""}, "--frame-stats"},
        {{"--redraw", "some"}, "--redraw"},
        {{"--window", "12x12"}, "--window"},
        {{"--position", "C1/0,0/0,0"}, "--position"},
        {{"--position", "L1/0,0,0,0,0,0,0,0,0,0,0,-15,0,0,0,0,0,0,0,0,0,0,0,14/1,0"}, "--position"},
        {{"--game-type", "2", "--position",
          "C1/-2,0,0,0,0,5,0,3,0,0,0,-5,5,0,0,0,-3,0,-5,0,0,0,0,2/0,0"},
         "--position"},
        {{"--export-dir", "/dev/null/matches"}, "--export-dir"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--headless", "--offline"};
        // The case about --data-dir brings its own, so the usual folder is left out there and the
        // option is not given twice.
        if (c.option != "--data-dir")
            args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A value taken by mistake would start a run that may never end: a frame limit after the
        // case's own options, where a repeated --frames is refused too.
        if (c.option != "--frames") args.insert(args.end(), {"--frames", "3"});
        const Outcome run = RunIn(dir, "run", args);
        // Made from the first option and its value, so a case needs at least two arguments.
        const std::string label = c.args[0] + " '" + c.args[1] + "'";
        EXPECT_EQ(run.status, 2) << label << ": " << run.err;
        EXPECT_EQ(run.err.rfind("backgammon: " + c.option + ":", 0), 0u)
            << label << ": " << run.err;
        EXPECT_EQ(Lines(run.err), 1u) << label << ": " << run.err;
        EXPECT_FALSE(fs::exists(dir / "data")) << label << ": the run never started";
    }
}

// /dev/full can be opened but fails writes with ENOSPC, so trying to open the path does not reveal
// the trouble. That is why these runs end with status 4, and not with the 2 of a value refused up
// front.
TEST(Runner, AFileAskedForThatCannotBeWrittenEndsTheRunWithItsOwnStatus) {
    struct Case {
        std::vector<std::string> args;
        // Needs a window: drawn by the offscreen video driver.
        bool window;
        std::string says;
    };
    const Case cases[] = {
        {{"--log", "/dev/full"}, false, "--log: cannot write /dev/full"},
        {{"--dump-scene", "/dev/full"}, false, "--dump-scene: cannot write /dev/full"},
        {{"--screenshot", "/dev/full"}, true, "cannot write the screenshot /dev/full"},
        {{"--frame-stats", "/dev/full"}, true, "cannot write the frame statistics to /dev/full"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {"--offline", "--frames", "3", "--data-dir",
                                         (dir / "data").string()};
        // The screenshot and the frame statistics need something drawn, so those cases open a
        // small window. The video driver set below lets that work on a machine without a display.
        args.push_back(c.window ? "--window=160x120" : "--headless");
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunIn(dir, "run", args, {"SDL_VIDEODRIVER=offscreen"});
        EXPECT_EQ(run.status, 4) << c.args[0] << ": " << run.err;
        // The reason is compared with the system's own text for ENOSPC, so the game has to pass on
        // the real cause. The message is searched for within the output, since other lines may
        // surround it.
        EXPECT_NE(run.err.find("backgammon: " + c.says + ": " + std::strerror(ENOSPC)),
                  std::string::npos)
            << c.args[0] << ": " << run.err;
    }
}

// The start-up's time until the player can use the menu: logged once, when the loading screen
// has gone, on the same clock as the frame statistics' last column.
TEST(Runner, AWindowedStartLogsItsFirstMenuFrameOnce) {
    TempDir dir;
    const fs::path log = dir / "run.log", stats = dir / "frames.csv";
    const Outcome run =
        RunIn(dir, "run",
              {"--offline", "--window=320x240", "--frames", "90", "--data-dir",
               (dir / "data").string(), "--log", log.string(), "--frame-stats", stats.string()},
              {"SDL_VIDEODRIVER=offscreen"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = Slurp(log);
    const std::string says = "First menu frame: ";
    const auto at = text.find(says);
    ASSERT_NE(at, std::string::npos) << text;
    // Searching again from one character past the first hit finds a second line if there is one.
    EXPECT_EQ(text.find(says, at + 1), std::string::npos) << "logged twice";
    // stod stops at the first character that is not part of the number, so a unit after it does no
    // harm.
    const double ms = std::stod(text.substr(at + says.size()));
    std::istringstream rows(Slurp(stats));
    std::string row, last;
    // The first row holds the column names and is dropped; the loop then leaves the last row of
    // figures in last.
    std::getline(rows, row);
    while (std::getline(rows, row))
        last = row;
    // Takes what follows the last comma, so a row ending in ",1500.25" gives 1500.25. With no rows
    // at all stod gets an empty string and throws, which fails the test.
    const double lastEnd = std::stod(last.substr(last.rfind(',') + 1));
    EXPECT_GT(ms, 0.0);
    // Both times come from one clock, so the menu's first frame cannot end after the last frame.
    // The 1 ms allows for different rounding in the two texts.
    EXPECT_LE(ms, lastEnd + 1.0);
}

// Runs the game without --data-dir, so that HOME and XDG_DATA_HOME alone decide where the profile
// goes. The cases check that an absolute XDG_DATA_HOME comes before HOME, that a relative one is
// passed over when HOME is set, and that the run is refused when neither gives a folder.
TEST(Runner, TheEnvironmentNamesTheDataFolderOrTheRunIsRefusedSayingWhy) {
    struct Case {
        std::string label;
        // An @ stands for the case's temporary folder, whose path is not known until the case
        // runs.
        std::vector<std::string> env;
        int status;
        std::string says;
        // Where the profile lands, under the case's folder; empty when nowhere.
        std::string profile;
    };
    const Case cases[] = {
        {"no HOME, no XDG_DATA_HOME",
         {"HOME=", "XDG_DATA_HOME="},
         2,
         "neither HOME nor XDG_DATA_HOME is set",
         ""},
        {"no HOME, a relative XDG_DATA_HOME",
         {"HOME=", "XDG_DATA_HOME=rel"},
         2,
         "XDG_DATA_HOME (rel) is not an absolute path",
         ""},
        {"a relative XDG_DATA_HOME is ignored",
         {"HOME=@/home", "XDG_DATA_HOME=rel"},
         0,
         "",
         "home/.local/share/backgammon/metrics.bytes"},
        {"an absolute XDG_DATA_HOME",
         {"HOME=@/home", "XDG_DATA_HOME=@/xdg"},
         0,
         "",
         "xdg/backgammon/metrics.bytes"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string root = (dir / "").string();
        std::vector<std::string> env;
        for (std::string e : c.env) {
            // root ends with a slash, so the two characters "@/" are replaced together: with the
            // folder /tmp/x/, "HOME=@/home" becomes "HOME=/tmp/x/home".
            if (const auto at = e.find('@'); at != std::string::npos) e.replace(at, 2, root);
            env.push_back(e);
        }
        // The working folder belongs to the whole test process, and the test counts on the game
        // inheriting it. It is put back right after the run so that later cases and tests do not
        // start from this one's folder.
        const fs::path before = fs::current_path();
        // The working folder is where the profile silently went: it must stay empty.
        fs::create_directories(dir / "cwd");
        fs::current_path(dir / "cwd");
        const Outcome run = RunIn(dir, "run", {"--headless", "--offline", "--frames", "3"}, env);
        fs::current_path(before);
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
        // The cases that succeed have no sentence to look for, and what they print is not checked.
        if (!c.says.empty()) {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << c.label << ": " << run.err;
            EXPECT_EQ(Lines(run.err), 1u) << c.label << ": " << run.err;
        }
        EXPECT_TRUE(fs::is_empty(dir / "cwd")) << c.label;
        if (!c.profile.empty()) {
            EXPECT_TRUE(fs::exists(dir / c.profile)) << c.label;
        }
    }
}

// Covers a log file in a missing folder and a standard output that takes no data. Both end with
// status 4, whereas a --dump-scene path in a missing folder is refused with 2 before the run.
TEST(Runner, OutputsThatCannotBeWrittenEndTheRunWithStatus4) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const Outcome log = RunIn(dir, "log",
                              {"--headless", "--offline", "--frames", "3", "--data-dir", data,
                               "--log", (dir / "missing" / "game.log").string()});
    EXPECT_EQ(log.status, 4) << log.err;
    EXPECT_NE(log.err.find("--log: cannot write"), std::string::npos) << log.err;

    // Calls RunGameProcess directly because RunIn sends standard output to a file in dir, and here
    // it has to be /dev/full.
    const int autoplay = testing_apps::RunGameProcess(
        {"--headless", "--offline", "--autoplay", "1", "--seed", "4", "--data-dir", data}, {},
        "/dev/full", dir / "autoplay.err");
    EXPECT_EQ(autoplay, 4) << Slurp(dir / "autoplay.err");
    EXPECT_NE(Slurp(dir / "autoplay.err").find("cannot write its results"), std::string::npos);
}

// On a disk where every sync takes 30 ms, the frame's thread never waits for one: the player's
// store commits to its write-ahead log and the checkpoints that sync run on a thread of their
// own, a few per match. The first start makes the store, which syncs once on the way.
TEST(Runner, ASlowDiskNeverHoldsUpTheFramesThread) {
    TempDir dir;
    const fs::path log = dir / "syncs.txt";
    const std::string data = (dir / "data").string();
    // This start goes without the preloaded library, so the sync that comes with making the store
    // is not in the log counted below.
    ASSERT_EQ(RunIn(dir, "first", {"--headless", "--offline", "--frames", "3", "--data-dir", data})
                  .status,
              0);
    // AddressSanitizer refuses to start when another library is loaded ahead of its runtime, as
    // LD_PRELOAD does; verify_asan_link_order=0 turns that check off. Options already set are kept
    // in front, separated by a colon, and an empty front part is skipped.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const Outcome run =
        RunIn(dir, "run",
              {"--headless", "--offline", "--autoplay", "2", "--seed", "3", "--data-dir", data},
              {std::string("LD_PRELOAD=") + BG_SLOW_SYNC_SHIM, "BG_SYNC_LOG=" + log.string(),
               std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(Slurp(log));
    // The log has one line per sync, and "main" marks those made on the frame's thread. The
    // conditional below picks which of the two counters to raise.
    int main = 0, other = 0;
    for (std::string line; std::getline(lines, line);)
        (line == "main" ? main : other) += 1;
    EXPECT_EQ(main, 0) << "syncs on the frame's thread";
    EXPECT_GT(other, 0) << "the checkpoints never ran";
    // How many checkpoints run depends on where the checkpoint thread's rounds fall between
    // the game's commits (7 to 31 syncs for these two matches, measured on a loaded machine and
    // under the sanitizers): the bound catches a sync for every commit, some 300 here, and the
    // benchmark reports the figure itself.
    EXPECT_LE(other, 2 * 50) << "syncs in two matches";
}

// A small disk (4 MB) that fills up now and then during 30 matches: every match is counted
// once, every win once, and no ended match comes back as a saved game; the store's own log
// never fills the disk for good. The disk fills at counted writes of the frame's thread (some
// 9,000 in this run), so each run meets it at the same moments; it is free again well before
// the end, as the store's last writes have nowhere else to go.
TEST(Runner, MatchesPlayedWhileASmallDiskIsFullAreAllCountedOnceItIsFreed) {
    TempDir dir;
    const fs::path data = dir / "data";
    // The store is made while the disk still has room, so the full disk meets a game that already
    // has its profile.
    ASSERT_EQ(RunIn(dir, "first",
                    {"--headless", "--offline", "--frames", "3", "--data-dir", data.string()})
                  .status,
              0);
    const fs::path report = dir / "full.txt";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const Outcome run =
        RunIn(dir, "run",
              {"--headless", "--offline", "--autoplay", "30", "--seed", "7", "--data-dir",
               data.string(), "--log", (dir / "game.log").string()},
              {std::string("LD_PRELOAD=") + BG_FULL_DISK_SHIM, "BG_FULL_DIR=" + data.string(),
               "BG_FULL_WINDOWS=400:60,1500:300,3000:40,4500:600,6500:150,7200:20",
               "BG_FULL_CAPACITY=" + std::to_string(4 << 20), "BG_FULL_REPORT=" + report.string(),
               std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"});
    ASSERT_EQ(run.status, 0) << run.err;
    long writes = 0, refused = 0;
    // If the report is missing or empty both numbers are 0, and the next check fails instead of
    // letting the test pass on a disk that was never full.
    std::istringstream(Slurp(report)) >> writes >> refused;
    ASSERT_GT(refused, 0) << "the disk was never full";
    // The last window, 7200:20, starts at write 7200 and lasts 20 writes, so it ends by 7220. A
    // higher count shows that the game went on writing after the disk was freed.
    ASSERT_GT(writes, 7220) << "the disk was still full at the end";
    // rfind takes the last such object, so records printed earlier in the output are passed over.
    // Without a summary substr throws and the test fails.
    const std::string summary = run.out.substr(run.out.rfind("{\"matches\""));
    const auto totals = platform::json::Parse(summary);
    ASSERT_TRUE(totals && totals->Find("matches") && totals->Find("won")) << summary;
    ASSERT_EQ(totals->Find("matches")->AsInt(), 30) << summary;
    const long won = totals->Find("won")->AsInt();

    sqlite3* db = nullptr;
    // Opened for reading only, so a missing profile is an error here and not a new empty database.
    ASSERT_EQ(sqlite3_open_v2((data / "metrics.bytes").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // Gives the first column of the first row, or -1 when the query fails or finds nothing; -1
    // matches none of the values expected below. SQLite accepts the null statement of a failed
    // prepare in both step and finalize.
    auto number = [db](const char* query) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
        const long value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return value;
    };
    // The tables are compared with the summary the game printed. A match stored again after the
    // disk was freed would make the sum 31, and a lost one 29.
    EXPECT_EQ(number("SELECT sum(games) FROM GameStats"), 30);
    EXPECT_EQ(number("SELECT sum(wins) FROM GameStats"), won);
    EXPECT_EQ(number("SELECT number FROM Variables WHERE name = 'wins'"), won);
    EXPECT_EQ(number("SELECT count(*) FROM SavedGames"), 0);
    sqlite3_close(db);
    // This line shows that some writes were really held back and saved later, which the totals
    // alone would not tell.
    EXPECT_NE(Slurp(dir / "game.log").find("Records: the kept writes are saved now"),
              std::string::npos);
}

// Puts something unusable where the profile belongs and starts the game twice, without and with a
// window. The run without one must end with status 4 if nothing can be saved and leave the profile
// untouched; the run with one goes on, ends with 0 and tells the player on the menu.
TEST(Runner, AProfileThatCannotBeUsedIsToldOnTheMenuAndAnUnattendedRunEndsWithStatus4) {
    struct Case {
        std::string what;
        // Prepares the bad profile before the game starts. It is called a second time for the
        // damaged file, so it has to work from a folder that does not exist.
        std::function<void(const fs::path& data)> make;
        // Said on stderr by an unattended run; empty: the run plays on.
        std::string refusal;
        // Shown on the menu of a run with a window, in the interface language.
        std::string language;
        std::string sentence;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const fs::path& data) { fs::create_directories(data / "metrics.bytes"); },
         "is a folder", "Russian", "В этой игре ничего не сохраняется:"},
        {"a newer version's profile",
         [](const fs::path& data) {
             // SQLite creates a missing file but not a missing folder, so the folder comes first.
             fs::create_directories(data);
             sqlite3* db = nullptr;
             sqlite3_open((data / "metrics.bytes").c_str(), &db);
             sqlite3_exec(db,
                          "CREATE TABLE _db_info (name TEXT, number INTEGER, text TEXT);"
                          "INSERT INTO _db_info VALUES ('db_version', 2, NULL);",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "made by a newer version", "English", "Nothing is saved in this run:"},
        {"a damaged profile",
         [](const fs::path& data) {
             fs::create_directories(data);
             // A SQLite file starts with a fixed header, which 4096 letters Z do not have. The
             // unnamed stream closes at the end of the statement, so the bytes are on file before
             // the game opens it.
             std::ofstream(data / "metrics.bytes", std::ios::binary) << std::string(4096, 'Z');
         },
         "", "English", "The profile was damaged; kept:"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path data = dir / "data";
        c.make(data);
        // Kept to compare with after the run without a window: a profile that is refused must not
        // be altered.
        const std::string before = Slurp(data / "metrics.bytes");
        const Outcome headless =
            RunIn(dir, "headless",
                  {"--headless", "--offline", "--frames", "30", "--data-dir", data.string()});
        if (c.refusal.empty()) {
            EXPECT_EQ(headless.status, 0) << c.what << ": " << headless.err;
        } else {
            EXPECT_EQ(headless.status, 4) << c.what;
            EXPECT_NE(headless.err.find("backgammon: nothing can be saved: "), std::string::npos)
                << c.what << ": " << headless.err;
            EXPECT_NE(headless.err.find(c.refusal), std::string::npos) << headless.err;
            EXPECT_EQ(Slurp(data / "metrics.bytes"), before) << c.what << ": left as it was";
        }
        if (c.refusal.empty()) {
            // A fresh damaged file: the first run salvaged the last one.
            fs::remove_all(data);
            c.make(data);
        }
        const std::string file = (dir / "scene.json").string();
        // For the two refused profiles this run meets the same data as the one before, which had
        // to leave it as it was. The 90 frames give the menu time to appear.
        const Outcome shown = RunIn(dir, "window",
                                    {"--window=160x120", "--offline", "--frames", "90", "--lang",
                                     c.language, "--data-dir", data.string(), "--dump-scene", file},
                                    {"SDL_VIDEODRIVER=offscreen"});
        EXPECT_EQ(shown.status, 0) << c.what << ": " << shown.err;
        // The sentence is looked for in the raw JSON text, so the dump has to write Cyrillic
        // letters as they are and not as escapes.
        EXPECT_NE(Slurp(file).find(c.sentence), std::string::npos) << c.what;
    }
}

// A hundred frames are too few for a match, so the run stops with none finished. The summary is
// still printed, with zeros, and both streams are compared whole, so one extra line would fail the
// test.
TEST(Runner, AutoplayEndedByAFrameLimitSaysSoAndSummarisesWhatItPlayed) {
    TempDir dir;
    const Outcome run = RunIn(dir, "run",
                              {"--headless", "--offline", "--autoplay", "1", "--frames", "100",
                               "--data-dir", (dir / "data").string()});
    // The same status as a refused option, though here the run did start; the summary on standard
    // output tells the two apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "{\"matches\":0,\"won\":0,\"lost\":0}\n");
    EXPECT_EQ(run.err,
              "backgammon: --frames 100 ended the run after 0 of the 1 matches of --autoplay\n");
}

// Starts the game three times on one data folder: with a good settings file, with the same file
// and --lang on the command line, and with a file that cannot be parsed. The log shows which
// language was taken, and game-server.db whether the embedded server ran.
TEST(Runner, TheSettingsFileFillsWhatTheCommandLineLeavesOpenAndABadOneIsLeftAlone) {
    TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // Replaces the whole file and closes it at once. Binary mode keeps the bytes exact for the
    // comparison at the end.
    const auto write = [&](const std::string& text) {
        std::ofstream(data / "settings.json", std::ios::binary) << text;
    };
    const auto run = [&](std::vector<std::string> extra) {
        // There is no --offline here, since it would hide what the embedded_server setting does.
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "3",
                                         "--data-dir",
                                         data.string(),
                                         "--log",
                                         (dir / "game.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // The old log is removed first, so that a line found in it afterwards comes from the run
        // just made.
        fs::remove(dir / "game.log");
        return RunIn(dir, "run", args);
    };
    const std::string russian = "interface language Russian";

    write("{\"language\": \"Russian\", \"embedded_server\": false}");
    Outcome taken = run({});
    EXPECT_EQ(taken.status, 0) << taken.err;
    EXPECT_NE(Slurp(dir / "game.log").find(russian), std::string::npos);
    // The folder is shared by the three runs, so the run that is expected to make this file has to
    // come last.
    EXPECT_FALSE(fs::exists(data / "game-server.db")) << "offline: no embedded server";

    Outcome overridden = run({"--lang", "English"});
    EXPECT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_EQ(Slurp(dir / "game.log").find(russian), std::string::npos) << "the command line wins";

    const std::string bad = "{\"language\": \"Russian\",\n \"fullscreen\": yes}\n";
    write(bad);
    // An unchanged time, together with unchanged bytes, shows that the game did not write the file
    // again even with the same content.
    const auto written = fs::last_write_time(data / "settings.json");
    const Outcome refused = run({});
    EXPECT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(Slurp(dir / "game.log").find(russian), std::string::npos) << "the defaults apply";
    // Counts the lines that mention the file, adding 1 for a hit and 0 otherwise; other messages
    // on standard error are allowed.
    std::size_t said = 0;
    std::istringstream lines(refused.err);
    for (std::string line; std::getline(lines, line);)
        said += line.find("settings.json") != std::string::npos;
    EXPECT_EQ(said, 1u) << refused.err;
    EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
    EXPECT_EQ(Slurp(data / "settings.json"), bad);
    EXPECT_EQ(fs::last_write_time(data / "settings.json"), written);
    EXPECT_TRUE(fs::exists(data / "game-server.db")) << "the default, the embedded server";
}

TEST(Runner, ASecondRunOnTheSameDataFolderSaysSoInOneLineAndEndsWithStatus3) {
    TempDir dir;
    // Made here because the lock below is taken before a run of the game could create the folder.
    fs::create_directories(dir / "data");
    const std::vector<std::string> args = {"--headless", "--frames",   "5",
                                           "--offline",  "--data-dir", (dir / "data").string()};
    {
        // The test process itself plays the first instance by holding the lock. The lock ends with
        // this block, so the run after it has to start normally on the same folder.
        const platform::device::InstanceLock running(dir / "data");
        ASSERT_TRUE(running.held()) << running.error();
        const Outcome second = RunGame(dir, "second", args);
        EXPECT_EQ(second.status, 3);
        EXPECT_EQ(second.err, "backgammon: backgammon is already running with the data folder " +
                                  (dir / "data").string() + "\n");
        EXPECT_FALSE(fs::exists(dir / "data" / "metrics.bytes")) << "its stores stay closed";
    }
    EXPECT_EQ(RunGame(dir, "alone", args).status, 0) << "the lock goes with its holder";
}

}  // namespace

namespace {

// What the game server stored in `db` answers to getLeaderboards: its "total" table.
std::vector<platform::json::Node> TotalTable(const fs::path& db) {
    // Opens the server's database in the test process and asks the server's own code, with no
    // network in between. The game has exited by then, so what it stored is complete.
    server::SqliteStore store(db);
    server::Actions actions(store, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    // The same kind of request as a player's client makes, for the player with id 2.
    const auto form = server::Form::FromPairs({{"action", "getLeaderboards"}, {"id", "2"}});
    const server::Answer answer = actions.Handle(*form);
    const auto outer = platform::json::Parse(answer.body);
    if (!outer || !outer->Find("data")) return {};
    // The answer holds JSON within JSON: "data" is a string that has to be parsed a second time to
    // reach the tables.
    const auto payload = platform::json::Parse(outer->Find("data")->Value());
    // An answer of another shape gives an empty list, which the caller's check for exactly one row
    // then reports. The table is returned as a copy, since the parsed payload goes away with this
    // function.
    if (!payload || !payload->Find("total") || !payload->Find("total")->AsArray()) return {};
    return *payload->Find("total")->AsArray();
}

// Follows one win from the game's output, through the requests in its log, to the leaderboard of
// the embedded server. A second run with --offline must make no server database.
TEST(Runner, AFreshRunRegistersWithTheEmbeddedServerAndAWinReachesItsRatings) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const std::string log = (dir / "game.log").string();
    // Seed 4 wins its classic match for the scripted player.
    const Outcome run = RunGame(dir, "win",
                                {"--headless", "--autoplay", "1", "--seed", "4", "--game-type", "1",
                                 "--data-dir", data, "--log", log});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.out.find("\"winner\":1"), std::string::npos) << run.out;
    const std::string game = Slurp(log);
    // The request is logged as JSON inside a JSON string, so its quotes carry backslashes in the
    // log, and the text searched for has them too.
    EXPECT_NE(game.find("\\\"action\\\":\\\"registerUser\\\",\\\"id\\\":2"), std::string::npos)
        << "registered with the embedded server";
    EXPECT_NE(game.find("action=getUserData&id=2"), std::string::npos) << "and synced";

    const std::vector<platform::json::Node> total = TotalTable(dir / "data" / "game-server.db");
    // An ASSERT, because the lines below read the first row.
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0].Find("user_id")->AsInt(), 2);
    EXPECT_EQ(total[0].Find("wins_single")->AsInt(), 1);
    // The server's own default name, or the default nickname the menu's profile panel gives a
    // new player when the menu started before the sync was sent.
    const std::string name = total[0].Find("username")->Value();
    EXPECT_TRUE(name == "-=Nickname=-" || name.rfind("Player_", 0) == 0) << name;

    // Offline, nothing reaches a server.
    const Outcome offline = RunGame(
        dir, "offline",
        {"--headless", "--frames", "120", "--offline", "--data-dir", (dir / "off").string()});
    EXPECT_EQ(offline.status, 0) << offline.err;
    EXPECT_FALSE(fs::exists(dir / "off" / "game-server.db"));
}

}  // namespace
