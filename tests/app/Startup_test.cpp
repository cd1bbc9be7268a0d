#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/SceneLoader.h"
#include "app/Variables.h"
#include "audio/SimpleAudioManager.h"
#include "content/shell/ShellScenes.h"
#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Paths.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/net/HttpSystem.h"
#include "platform/sql/Connection.h"
#include "platform/ui/Text.h"
#include "profile/PlayerData.h"
#include "tests/platform/net/StandInServer.h"

namespace {

using ::testing::ElementsAre;

constexpr double kStep = 1.0 / 60.0;

// One start of the game on a data folder, as the executable does it, with the other scenes
// registered as empty stand-ins.
struct GameStart {
    platform::World world;

    GameStart(const std::filesystem::path& dataDir, std::vector<const char*> scenes,
              std::optional<Language> language = std::nullopt,
              std::optional<std::string> serverUrl = std::nullopt) {
        world.SetService(std::make_shared<platform::device::Device>(dataDir));
        platform::audio::AudioSystem::InstallSilent(world);
        shell::ShellOptions options;
        options.shippedDataDir = platform::paths::ShippedDataDir();
        options.playerDataDir = dataDir;
        options.language = language;
        options.serverUrl = serverUrl;
        shell::RegisterScenes(world, options);
        for (const char* name : scenes) {
            world.RegisterScene(
                name, [name](platform::World& w) { w.CreateObject(std::string(name) + "Root"); });
        }
        world.LoadScene(shell::kGlobalsScene);
    }
    void Frames(int n) { platform::StepFrames(world, static_cast<std::uint64_t>(n), kStep); }
    // Frames until the server has had `requests` requests and every answer is applied.
    void Sync(std::size_t requests, const testing_net::StandInServer& server) {
        auto& http = platform::net::HttpSystem::Of(world);
        for (int frame = 0; frame < 4000; ++frame) {
            http.WaitForActivity(50);
            Frames(1);
            if (http.openCount() == 0 && server.received().size() >= requests) return;
        }
        FAIL() << "the sync did not settle";
    }
};

struct StartupTest : ::testing::Test {
    std::filesystem::path dir;
    StartupTest() {
        dir = std::filesystem::temp_directory_path() /
              ("bg-start-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    ~StartupTest() override { std::filesystem::remove_all(dir); }

    void Sql(const std::string& statement) {
        platform::sql::Connection db(dir / "metrics.bytes");
        db.Execute(statement);
    }
};

TEST_F(StartupTest, StartUpLandsInTheConfiguredNextScene) {
    struct Case {
        std::vector<const char*> registered;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{"MainMenu", "SinglePlayer"}, "MainMenu"},
        {{"SinglePlayer"}, "SinglePlayer"},
        {{}, "Globals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        GameStart run(dir, c.registered);
        run.Frames(300);
        EXPECT_EQ(run.world.ActiveSceneName(), c.expected);
        EXPECT_EQ(run.world.FindScene("LoadingScene"), nullptr);
        ASSERT_NE(G::O, nullptr);
        EXPECT_NE(run.world.Find("GlobalManagers"), nullptr) << "the managers survive";
        EXPECT_EQ(run.world.targetFrameRate, 60);
        EXPECT_FALSE(run.world.vsync);
        EXPECT_EQ(run.world.scriptErrorCount(), 0u);
    }
    EXPECT_EQ(G::O, nullptr) << "a destroyed registry is not left published";
}

TEST_F(StartupTest, AFreshFolderGetsTheStartingColoursAndALaterStartLeavesThemAlone) {
    {
        GameStart run(dir, {"SinglePlayer"});
        run.Frames(2);
        DataManager& metrics = *G::O->Metrics;
        const auto chips = metrics.GetTableData<MetricsTypes::chips>();
        ASSERT_EQ(chips.size(), 2u);
        EXPECT_EQ(chips[0]->id, 1);
        EXPECT_EQ(chips[0]->dict_chip_id, 1);
        EXPECT_EQ(chips[1]->id, 2);
        EXPECT_EQ(chips[1]->dict_chip_id, 2);
        EXPECT_EQ(metrics.GetVariable("user_chip_id").number, 1.0f);
        EXPECT_EQ(metrics.GetVariable("opponent_chip_id").number, 2.0f);
    }
    // The player changes colours and gains one; the next start must keep all of it.
    Sql("UPDATE Variables SET number = 5 WHERE name = 'user_chip_id'");
    Sql("INSERT INTO chips (dict_chip_id) VALUES (5)");
    {
        GameStart run(dir, {"SinglePlayer"});
        run.Frames(2);
        DataManager& metrics = *G::O->Metrics;
        EXPECT_EQ(metrics.GetTableData<MetricsTypes::chips>().size(), 3u);
        EXPECT_EQ(metrics.GetVariable("user_chip_id").number, 5.0f);
        EXPECT_EQ(metrics.GetVariable("opponent_chip_id").number, 2.0f);
    }
}

TEST_F(StartupTest, StoredSwitchesApplyToTheAudioManager) {
    { GameStart(dir, {}).Frames(1); }
    Sql("UPDATE Variables SET number = 1 WHERE name = 'sound_off'");
    Sql("UPDATE Variables SET number = 0 WHERE name = 'music_off'");
    GameStart run(dir, {});
    run.Frames(2);
    EXPECT_FALSE(G::O->SimpleAudioManager->audioEnabled);
    EXPECT_TRUE(G::O->SimpleAudioManager->musicEnabled);
    EXPECT_EQ(G::O->SimpleAudioManager->clipLinks.size(), 4u);
    EXPECT_EQ(G::O->SimpleAudioManager->musicTracks.size(), 3u);
}

TEST_F(StartupTest, TheChosenLanguageReachesTheLoadingScreen) {
    GameStart run(dir, {"SinglePlayer"}, Language::Russian);
    std::string title;
    for (int frame = 0; frame < 60 && title.empty(); ++frame) {
        run.Frames(1);
        if (platform::SceneObject* o = run.world.Find("Title")) {
            title = o->GetComponent<platform::ui::Text>()->text;
        }
    }
    EXPECT_EQ(G::O->L10n->lang(), Language::Russian);
    EXPECT_EQ(title, "Нарды");
}

TEST_F(StartupTest, EachStartSyncsTheProfileOnceAndOnlyTheFirstRegisters) {
    testing_net::StandInServer server([](const testing_net::Received& r) {
        const bool registering = r.body == "action=registerUser";
        return testing_net::Answer(
            200, registering ? R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":1234}"})"
                             : R"({"result":1,"data":"{\"action\":\"getUserData\"}"})");
    });
    for (int start = 1; start <= 2; ++start) {
        GameStart run(dir, {"MainMenu"}, std::nullopt, server.BaseUrl());
        run.Sync(start == 1 ? 2 : 3, server);
        run.Frames(10);
        EXPECT_EQ(G::O->PlayerData->id, 1234);
    }
    const auto got = server.received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].body, "action=registerUser");
    EXPECT_THAT(got[1].body, ::testing::StartsWith("action=getUserData&id=1234&"));
    EXPECT_THAT(got[2].body, ::testing::StartsWith("action=getUserData&id=1234&"));
}

TEST_F(StartupTest, WithoutAServerTheRunIsOffline) {
    GameStart run(dir, {"MainMenu"});
    run.Frames(3);
    EXPECT_TRUE(platform::net::HttpSystem::Of(run.world).offline());
    EXPECT_EQ(platform::net::HttpSystem::Of(run.world).openCount(), 0u);
    EXPECT_EQ(G::O->PlayerData->id, 0);
}

}  // namespace
