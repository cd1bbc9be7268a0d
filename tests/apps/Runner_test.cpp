// Runs of the real backgammon executable, each waited for before the test goes on.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bg-apps-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the game with `args`, its standard output and error into files named after `name` in
// `dir`, and waits for it to exit.
Outcome RunGame(const TempDir& dir, const std::string& name, const std::vector<std::string>& args) {
    const fs::path outFile = dir / (name + ".out");
    const fs::path errFile = dir / (name + ".err");
    Outcome outcome;
    outcome.status = testing_apps::RunGameProcess(args, {}, outFile, errFile);
    if (outcome.status < 0) ADD_FAILURE() << "cannot start " << BG_BACKGAMMON;
    outcome.out = Slurp(outFile);
    outcome.err = Slurp(errFile);
    return outcome;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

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
        EXPECT_EQ(run.status, 0) << name;
        EXPECT_EQ(run.err, "") << name << ": the debug log goes only to --log";
        // The seed is the log's first line, before anything could draw from it.
        const std::string prefix = "Random seed: ";
        const std::string first = FirstLine(Slurp(dir / (name + ".log")));
        EXPECT_EQ(first.rfind(prefix, 0), 0u) << name << ": " << first;
        return Match{first.rfind(prefix, 0) == 0 ? first.substr(prefix.size()) : "", run.out};
    };

    const Match first = play("first", {});
    const Match second = play("second", {});
    EXPECT_NE(first.seed, second.seed);

    const Match replay = play("replay", {"--seed", first.seed});
    EXPECT_EQ(replay.seed, first.seed);
    EXPECT_NE(first.record, "");
    EXPECT_EQ(replay.record, first.record);
}

// Pre-order search of a dumped object tree for an object named `name`.
const platform::json::Node* FindObject(const platform::json::Array& objects,
                                       const std::string& name) {
    for (const platform::json::Node& o : objects) {
        if (o.Find("name")->Value() == name) return &o;
        if (const auto* found = FindObject(*o.Find("children")->AsArray(), name)) return found;
    }
    return nullptr;
}

bool AnyLabel(const platform::json::Array& objects) {
    for (const platform::json::Node& o : objects) {
        if (o.Find("text") || AnyLabel(*o.Find("children")->AsArray())) return true;
    }
    return false;
}

TEST(Runner, AHeadlessRunDumpsTheGameBoardSceneWhenItEnds) {
    struct Case {
        std::vector<std::string> args;
        // The frame the dump names; 0 when only the run knows (a whole match).
        int frame;
    };
    const Case cases[] = {
        {{"--frames", "60"}, 60},
        {{"--autoplay", "1", "--game-type", "1"}, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string file = (dir / "scene.json").string();
        std::vector<std::string> args = {"--headless", "--data-dir", (dir / "data").string(),
                                         "--dump-scene", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = RunGame(dir, "run", args);
        const std::string name = c.args.front();
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        const auto dump = platform::json::Parse(Slurp(file));
        ASSERT_TRUE(dump && dump->IsObject()) << name << ": " << Slurp(file);
        const int frame = dump->Find("frame")->AsInt();
        if (c.frame) {
            EXPECT_EQ(frame, c.frame) << name;
        } else {
            EXPECT_GT(frame, 0) << name;
        }

        const platform::json::Node* game = nullptr;
        for (const platform::json::Node& scene : *dump->Find("scenes")->AsArray()) {
            if (scene.Find("name")->Value() == singleplayer::kSceneName) game = &scene;
        }
        ASSERT_TRUE(game) << name << ": the game scene is loaded after a second of play";
        EXPECT_TRUE(game->Find("active")->AsBool()) << name;
        const platform::json::Array& objects = *game->Find("objects")->AsArray();
        const platform::json::Node* board = FindObject(objects, "GameBoard");
        ASSERT_TRUE(board) << name;
        EXPECT_TRUE(board->Find("active")->AsBool()) << name;
        const platform::json::Array& columns = *board->Find("children")->AsArray();
        for (const char* column : {"Column1", "Column12", "Column13"})
            EXPECT_TRUE(FindObject(columns, column)) << name << ": " << column;
        EXPECT_TRUE(AnyLabel(objects)) << name << ": the game's labels carry their text";
    }
}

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

TEST(Runner, ASecondRunOnTheSameDataFolderSaysSoInOneLineAndEndsWithStatus3) {
    TempDir dir;
    fs::create_directories(dir / "data");
    const std::vector<std::string> args = {"--headless", "--frames",   "5",
                                           "--offline",  "--data-dir", (dir / "data").string()};
    {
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
    server::SqliteStore store(db);
    server::Actions actions(store, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    const auto form = server::Form::FromPairs({{"action", "getLeaderboards"}, {"id", "2"}});
    const server::Answer answer = actions.Handle(*form);
    const auto outer = platform::json::Parse(answer.body);
    if (!outer || !outer->Find("data")) return {};
    const auto payload = platform::json::Parse(outer->Find("data")->Value());
    if (!payload || !payload->Find("total") || !payload->Find("total")->AsArray()) return {};
    return *payload->Find("total")->AsArray();
}

TEST(Runner, AFreshRunRegistersWithTheEmbeddedServerAndAWinReachesItsRatings) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const std::string log = (dir / "game.log").string();
    // Seed 1 wins its classic match for the scripted player.
    const Outcome run = RunGame(dir, "win",
                                {"--headless", "--autoplay", "1", "--seed", "1", "--game-type", "1",
                                 "--data-dir", data, "--log", log});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.out.find("\"winner\":1"), std::string::npos) << run.out;
    const std::string game = Slurp(log);
    EXPECT_NE(game.find("\\\"action\\\":\\\"registerUser\\\",\\\"id\\\":2"), std::string::npos)
        << "registered with the embedded server";
    EXPECT_NE(game.find("action=getUserData&id=2"), std::string::npos) << "and synced";

    const std::vector<platform::json::Node> total = TotalTable(dir / "data" / "game-server.db");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0].Find("user_id")->AsInt(), 2);
    EXPECT_EQ(total[0].Find("wins_single")->AsInt(), 1);
    EXPECT_EQ(total[0].Find("username")->Value(), "-=Nickname=-");

    // Offline, nothing reaches a server.
    const Outcome offline = RunGame(
        dir, "offline",
        {"--headless", "--frames", "120", "--offline", "--data-dir", (dir / "off").string()});
    EXPECT_EQ(offline.status, 0) << offline.err;
    EXPECT_FALSE(fs::exists(dir / "off" / "game-server.db"));
}

}  // namespace
