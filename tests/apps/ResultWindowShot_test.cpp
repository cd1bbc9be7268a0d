// The result window as a player sees it at the end of a match: the real executable resumes a
// match one or two moves from its end, plays it out by scripted taps in a window drawn off
// screen, and leaves a screenshot and a scene dump of the filled window.
#include <sqlite3.h>
#include <stdlib.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/rules/OwnedMatch.h"
#include "engine/rules/SavedGame.h"
#include "platform/json/Reader.h"
#include "tests/apps/GameProcess.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bg-result-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Runs the game with `args` and `env` added, both output streams into `output`.
int RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const fs::path& output) {
    return testing_apps::RunGameProcess(args, env, output, output);
}

std::string SavedText(std::initializer_list<rules::OwnedMatch::Group> groups, int32_t off1,
                      int32_t off2) {
    rules::OwnedMatch m(2, groups);
    m.BearOff(1, off1);
    m.BearOff(2, off2);
    std::vector<const ChipData*> chips;
    for (const ChipData& c : m.chips)
        chips.push_back(&c);
    return rules::savedGameText(120.0f, 30, chips);
}

void StoreSavedGame(const fs::path& metrics, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(metrics.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO SavedGames (game_type, game_data) VALUES (2, ?)",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The texts of the dump's objects by name (the first of each name), and which are active.
struct Dump {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, bool>> active;
    const std::string* Text(const std::string& name) const {
        for (const auto& [n, t] : texts)
            if (n == name) return &t;
        return nullptr;
    }
    bool Active(const std::string& name) const {
        for (const auto& [n, a] : active)
            if (n == name) return a;
        return false;
    }
};

void Walk(const platform::json::Node& o, Dump& dump) {
    const std::string name = o.Find("name") ? o.Find("name")->Value() : "";
    dump.active.emplace_back(name, o.Find("active") && o.Find("active")->AsBool());
    if (const auto* t = o.Find("text")) dump.texts.emplace_back(name, t->Value());
    if (const auto* children = o.Find("children"); children && children->AsArray())
        for (const auto& c : *children->AsArray())
            Walk(c, dump);
}

Dump ReadDump(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    Dump dump;
    const auto root = platform::json::Parse(s.str());
    if (!root || !root->Find("scenes") || !root->Find("scenes")->AsArray()) return dump;
    for (const auto& scene : *root->Find("scenes")->AsArray())
        if (const auto* objects = scene.Find("objects"); objects && objects->AsArray())
            for (const auto& o : *objects->AsArray())
                Walk(o, dump);
    return dump;
}

struct Case {
    const char* name;
    const char* lang;
    bool humanWins;
    const char* winnerCaption;
};

class ResultWindowShot : public ::testing::TestWithParam<Case> {};

TEST_P(ResultWindowShot, ShowsTheWinnerOverTheBoard) {
    const Case c = GetParam();
    TempDir dir;
    const fs::path data = dir.path / "data";
    // A first short run makes the player's store; the saved game goes into it.
    ASSERT_EQ(RunGame({"--headless", "--frames", "3", "--offline", "--data-dir", data.string()}, {},
                      dir.path / "first.txt"),
              0);
    StoreSavedGame(data / "metrics.bytes",
                   c.humanWins ? SavedText({{1, 12, 1}, {1, 11, 1}, {2, 20, 15}}, 13, 0)
                               : SavedText({{2, 24, 1}, {1, 5, 15}}, 0, 14));
    const fs::path shot = dir.path / "shot.png";
    const fs::path dump = dir.path / "dump.json";
    const int status =
        RunGame({"--window", "640x360", "--unpaced", "--autoplay", "1", "--game-type", "2",
                 "--seed", "1", "--offline", "--lang", c.lang, "--data-dir", data.string(),
                 "--screenshot", shot.string(), "--dump-scene", dump.string()},
                {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, dir.path / "run.txt");
    ASSERT_EQ(status, 0) << std::ifstream(dir.path / "run.txt").rdbuf();

    const Dump d = ReadDump(dump);
    ASSERT_NE(d.Text("WinnerCaption"), nullptr) << "the result window is in the last frame";
    EXPECT_EQ(*d.Text("WinnerCaption"), c.winnerCaption);
    EXPECT_EQ(d.Active("FireWorksMask"), c.humanWins) << "fireworks for a human win only";
    ASSERT_NE(d.Text("WinnerName"), nullptr);
    // The player's name is the chosen nickname, empty on a fresh profile; the computer always
    // has one.
    if (!c.humanWins) {
        EXPECT_FALSE(d.Text("WinnerName")->empty());
    }

    // BG_RESULT_SHOTS=DIR keeps the pictures for a person to look at.
    if (const char* keep = std::getenv("BG_RESULT_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / (std::string(c.name) + ".png"),
                      fs::copy_options::overwrite_existing);

    int w = 0, h = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, nullptr, 3);
    ASSERT_NE(px, nullptr) << "a screenshot was written";
    ASSERT_EQ(w, 640);
    // The window's wooden frame covers the middle of the screen: warm brown, not the board's
    // pale maple, the green felt or a flat clear colour.
    int wood = 0;
    int samples = 0;
    for (int y = h / 4; y < 3 * h / 4; y += 4) {
        for (int x = w / 2; x < 3 * w / 4; x += 4) {
            const unsigned char* p = px + 3 * (y * w + x);
            wood += p[0] > p[1] && p[1] > p[2] && p[0] > 60 && p[0] < 200;
            ++samples;
        }
    }
    stbi_image_free(px);
    EXPECT_GT(wood * 2, samples) << "the window's frame is drawn over the board";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ResultWindowShot,
                         ::testing::Values(Case{"WonEnglish", "English", true, "Winner"},
                                           Case{"LostEnglish", "English", false, "Winner"},
                                           Case{"WonRussian", "Russian", true, "Победитель"},
                                           Case{"LostRussian", "Russian", false, "Победитель"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
