// Runs of the real backgammon executable, each waited for before the test goes on.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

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
    const std::string outFile = (dir / (name + ".out")).string();
    const std::string errFile = (dir / (name + ".err")).string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv{const_cast<char*>(BG_BACKGAMMON)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, BG_BACKGAMMON, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    Outcome outcome;
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << BG_BACKGAMMON;
        return outcome;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

}  // namespace
