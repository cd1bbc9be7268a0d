#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/backgammon/Options.h"
#include "apps/backgammon/SettingsFile.h"

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bg-settings-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& text) {
        std::ofstream(file(), std::ios::binary) << text;
        return file();
    }
    fs::path file() const { return dir_ / "settings.json"; }

    static app::Options Parse(std::vector<const char*> args) {
        args.insert(args.begin(), "backgammon");
        const app::ParseResult parsed =
            app::ParseCommandLine(static_cast<int>(args.size()), args.data());
        EXPECT_FALSE(parsed.exitStatus);
        return parsed.options;
    }

private:
    fs::path dir_;
};

TEST_F(SettingsFileTest, TheFileFillsWhatTheCommandLineLeavesOpen) {
    const std::string all =
        R"({"server": "http://10.0.0.5:8787/velmo/", "window": "800x600", "fullscreen": true,
            "language": "Russian"})";
    struct Case {
        std::string file;
        std::vector<const char*> args;
        std::optional<std::string> server;
        bool offline;
        int width;
        bool fullscreen;
        std::optional<Language> language;
    };
    const std::string url = "http://10.0.0.5:8787/velmo/";
    const Case cases[] = {
        {all, {}, url, false, 800, true, Language::Russian},
        {all, {"--offline", "--lang", "English"}, std::nullopt, true, 800, true, Language::English},
        // A window asked for on the command line is a window, not full screen.
        {all, {"--window", "1024x768"}, url, false, 1024, false, Language::Russian},
        {all, {"--window", "1024x768", "--fullscreen"}, url, false, 1024, true, Language::Russian},
        {R"({"embedded_server": false})", {}, std::nullopt, true, 1280, false, std::nullopt},
        {R"({"embedded_server": false})",
         {"--server", "http://127.0.0.1:9/velmo/"},
         "http://127.0.0.1:9/velmo/",
         false,
         1280,
         false,
         std::nullopt},
        {R"({"embedded_server": true})", {}, std::nullopt, false, 1280, false, std::nullopt},
        {"{}", {}, std::nullopt, false, 1280, false, std::nullopt},
    };
    for (const Case& c : cases) {
        app::Options o = Parse(c.args);
        EXPECT_EQ(app::ApplySettingsFile(Write(c.file), o), "") << c.file;
        const std::string label = c.file + " " + std::to_string(c.args.size());
        EXPECT_EQ(o.server, c.server) << label;
        EXPECT_EQ(o.offline, c.offline) << label;
        EXPECT_EQ(o.windowWidth, c.width) << label;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << label;
        EXPECT_EQ(o.language, c.language) << label;
    }
    // The about window's links are the file's alone.
    app::Options linked = Parse({});
    EXPECT_EQ(app::ApplySettingsFile(
                  Write(R"({"site_link": "https://a.example/", "mail_link": "mailto:b@a.example",
                            "policy_link": "http://a.example/p"})"),
                  linked),
              "");
    EXPECT_EQ(linked.siteLink, "https://a.example/");
    EXPECT_EQ(linked.mailLink, "mailto:b@a.example");
    EXPECT_EQ(linked.policyLink, "http://a.example/p");
    app::Options untouched = Parse({});
    fs::remove(file());
    EXPECT_EQ(app::ApplySettingsFile(file(), untouched), "") << "no file, nothing to say";
    EXPECT_FALSE(untouched.server || untouched.offline || untouched.language);
}

TEST_F(SettingsFileTest, AFileThatIsNotValidAsAWholeChangesNothingAndSaysWhy) {
    struct Case {
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"language\": \"Russian\",\n \"fullscreen\": yes}", "line 2"},
        {"[\"language\", \"Russian\"]", "expected a JSON object"},
        {R"({"language": "Russian", "fullscreen": "yes"})", "\"fullscreen\" must be true or false"},
        {R"({"language": "Russian", "window": "10x10"})", "\"window\""},
        {R"({"language": "Russian", "window": 1280})", "\"window\" must be a text"},
        {R"({"language": "Klingon"})", "unknown language 'Klingon'"},
        {R"({"language": "Japanese"})", "no translation into 'Japanese'"},
        {R"({"language": "Russian", "server": "http://me:secret@host/velmo/"})", "user name"},
        {R"({"language": "Russian", "fulscreen": true})", "unknown setting \"fulscreen\""},
        // A link is opened by the desktop: only a web or mail address, nothing an opener could
        // take for an option or a file.
        {R"({"language": "Russian", "site_link": "--help"})", "\"site_link\""},
        {R"({"language": "Russian", "site_link": "file:///etc/passwd"})", "\"site_link\""},
        {R"({"language": "Russian", "mail_link": "https://a.example/"})", "\"mail_link\""},
        {R"({"language": "Russian", "policy_link": "https://a.example/ x"})", "\"policy_link\""},
        {std::string(70 * 1024, ' ') + "{}", "larger than"},
    };
    for (const Case& c : cases) {
        app::Options o = Parse({});
        const std::string line = app::ApplySettingsFile(Write(c.file), o);
        const std::string label = c.file.substr(0, 60);
        EXPECT_NE(line.find(file().string()), std::string::npos) << label << ": " << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << label << ": " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << label << ": one line";
        EXPECT_FALSE(o.language) << label << ": nothing of a wrong file applies";
        EXPECT_FALSE(o.fullscreen) << label;
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), c.file) << label << ": the file is left as it is";
    }
}

}  // namespace
