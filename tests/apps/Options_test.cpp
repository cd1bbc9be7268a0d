#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apps/backgammon/Options.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

app::ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "backgammon");
    return app::ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(OptionsTest, LanguageAndSilenceOptions) {
    struct Case {
        std::vector<const char*> args;
        std::optional<Language> language;
        bool noSound;
        bool noMusic;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, false, false},
        {{"--lang", "Russian"}, Language::Russian, false, false},
        {{"--lang", "German", "--no-music"}, Language::German, false, true},
        {{"--no-sound", "--no-music"}, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        const app::ParseResult parsed = Parse(c.args);
        ASSERT_FALSE(parsed.exitStatus) << c.args.size();
        EXPECT_EQ(parsed.options.language, c.language);
        EXPECT_EQ(parsed.options.noSound, c.noSound);
        EXPECT_EQ(parsed.options.noMusic, c.noMusic);
    }
}

// Only languages whose texts are all there are offered: a name of the language list without a
// translation is refused like a wrong one, and the list shown is the offered one.
TEST(OptionsTest, AWrongOrUntranslatedLanguageIsRefusedWithTheOfferedNames) {
    const std::string offered = LanguageNames(app::OfferedLanguages());
    EXPECT_THAT(offered, HasSubstr("English"));
    EXPECT_THAT(offered, HasSubstr("Russian"));
    for (const char* untranslated : {"Japanese", "Arabic", "Chinese", "ChineseTraditional"})
        EXPECT_THAT(offered, Not(HasSubstr(untranslated)));

    for (const char* wrong :
         {"russian", "Klingon", "", "Japanese", "Arabic", "ChineseSimplified"}) {
        ::testing::internal::CaptureStderr();
        const app::ParseResult parsed = Parse({"--lang", wrong});
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(parsed.exitStatus, 2) << wrong;
        EXPECT_THAT(err, HasSubstr("--lang")) << wrong;
        EXPECT_THAT(err, HasSubstr("valid names: " + offered)) << wrong;
    }

    ::testing::internal::CaptureStdout();
    Parse({"--help"});
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr(offered));
}

TEST(OptionsTest, ServerAndOffline) {
    struct Case {
        std::vector<const char*> args;
        std::optional<std::string> server;
        bool offline;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, false},
        {{"--offline"}, std::nullopt, true},
        {{"--server", "http://127.0.0.1:8787/velmo/"}, "http://127.0.0.1:8787/velmo/", false},
        {{"--server", "https://games.example.org/bg/velmo/"},
         "https://games.example.org/bg/velmo/",
         false},
        {{"--server", "http://[::1]:9000/velmo/"}, "http://[::1]:9000/velmo/", false},
    };
    for (const Case& c : cases) {
        const app::ParseResult parsed = Parse(c.args);
        ASSERT_FALSE(parsed.exitStatus) << c.args.size();
        EXPECT_EQ(parsed.options.server, c.server);
        EXPECT_EQ(parsed.options.offline, c.offline);
    }
}

TEST(OptionsTest, AWrongServerIsRefusedNamingTheOption) {
    const std::vector<std::vector<const char*>> wrong = {
        {"--server", "ftp://127.0.0.1/velmo/"},
        {"--server", "http://127.0.0.1:8787/"},
        {"--server", "http://127.0.0.1:8787/velmo"},
        {"--server", "http://127.0.0.1:8787/velmo/?x=1"},
        {"--server", "http://127.0.0.1:99999/velmo/"},
        {"--server", "http://player:secret@127.0.0.1/velmo/"},
        {"--server", "http://bad host/velmo/"},
        {"--server", ""},
        {"--server", "http://127.0.0.1/velmo/", "--offline"},
    };
    for (const auto& args : wrong) {
        ::testing::internal::CaptureStderr();
        const app::ParseResult parsed = Parse(args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(parsed.exitStatus, 2) << args[1];
        EXPECT_THAT(err, HasSubstr("--server")) << args[1];
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_THAT(err, ::testing::Not(HasSubstr("secret")));
    }
}

TEST(OptionsTest, RenderScaleTakesTheSettingsNamesOnly) {
    using platform::render::RenderScale;
    EXPECT_EQ(Parse({}).options.renderScale, RenderScale::Auto);
    EXPECT_EQ(Parse({"--render-scale", "75"}).options.renderScale, RenderScale::Percent75);
    EXPECT_EQ(Parse({"--render-scale", "auto"}).options.renderScale, RenderScale::Auto);
    for (const char* wrong : {"60", "0.5", "2", ""}) {
        ::testing::internal::CaptureStderr();
        const app::ParseResult parsed = Parse({"--render-scale", wrong});
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(parsed.exitStatus, 2) << wrong;
        EXPECT_THAT(err, HasSubstr("--render-scale")) << wrong;
    }
}

TEST(OptionsTest, OpponentAndAutoplayPolicyTakeTheirNamesOnly) {
    EXPECT_EQ(Parse({}).options.opponent, std::nullopt) << "the stored choice";
    EXPECT_EQ(Parse({}).options.autoplayPolicy, "greedy");
    const app::ParseResult both =
        Parse({"--opponent", "strong", "--autoplay-policy", "strong", "--autoplay", "3"});
    ASSERT_FALSE(both.exitStatus);
    EXPECT_EQ(both.options.opponent, "strong");
    EXPECT_EQ(both.options.autoplayPolicy, "strong");
    EXPECT_EQ(Parse({"--opponent", "standard"}).options.opponent, "standard");
    EXPECT_EQ(Parse({"--opponent", "5"}).options.opponent, "5");
    EXPECT_EQ(Parse({"--autoplay-policy", "1"}).options.autoplayPolicy, "1");
    for (const char* option : {"--opponent", "--autoplay-policy"}) {
        for (const char* wrong : {"Strong", "standart", "", "0", "6", "level-3"}) {
            ::testing::internal::CaptureStderr();
            const app::ParseResult parsed = Parse({option, wrong});
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(parsed.exitStatus, 2) << option << " " << wrong;
            EXPECT_THAT(err, HasSubstr(option)) << wrong;
        }
    }
}

}  // namespace
