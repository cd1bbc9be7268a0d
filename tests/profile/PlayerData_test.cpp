/*
 * Drives PlayerData through whole frames against a local HTTP server and checks both the requests
 * it sends and what it leaves in the metrics store. A typical test starts a StandInServer whose
 * handler picks the answer by the "action" field, builds a ProfileRun on its address, puts the
 * player's earlier state into the store and calls Sync. The store must be filled before the first
 * frame, because the first request is made from it. The server is declared before the run, so it
 * outlives the client that talks to it. One test uses the embedded game server instead, and the
 * digest test needs neither.
 */
#include "profile/PlayerData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Global.h"
#include "app/Settings.h"
#include "app/Variables.h"
#include "data/DataManager.h"
#include "data/GameStores.h"
#include "data/MetricsTypes.h"
#include "events/EventsServer.h"
#include "events/PlayerEventHost.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/net/HttpSystem.h"
#include "platform/ui/Text.h"
#include "profile/HTTPClient.h"
#include "profile/NicknamePanelUIE.h"
#include "profile/PlayerId.h"
#include "profile/RequestData.h"
#include "server/EmbeddedServer.h"
#include "tests/platform/net/StandInServer.h"
#include "tests/profile/FormFields.h"

namespace {

using testing_net::Answer;
using testing_net::Received;
using testing_net::Reply;
using testing_net::StandInServer;
using testing_profile::DecodeForm;
using testing_profile::Field;

// The server's answer: "data" holds the payload's JSON text as a string.
Reply Payload(const std::string& payloadJson, int status = 200) {
    // The payload travels as a JSON string inside JSON, so {"id":2} goes out as {\"id\":2}. Quotes
    // and backslashes are the two characters escaped here; a payload with a raw line break would
    // make the answer invalid JSON.
    std::string escaped;
    for (char c : payloadJson) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return Answer(status, R"({"result":1,"data":")" + escaped + "\"}");
}

// The managers the profile reaches through the registry, on one object as in "Globals", over
// a fresh metrics store in a folder of the test's own.
struct ProfileRun {
    std::filesystem::path dir;
    platform::World world;
    Global* global = nullptr;
    DataManager* metrics = nullptr;
    PlayerData* player = nullptr;
    std::vector<PlayerEvent> events;
    std::vector<std::string> scriptErrors;

    explicit ProfileRun(const std::string& host) {
        // The process id keeps test programs running side by side apart, and the test name keeps
        // tests apart. Runs made one after another in a loop share the path, so the folder is
        // emptied before use.
        dir = std::filesystem::temp_directory_path() /
              ("bg-profile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto device = std::make_shared<platform::device::Device>(dir);
        // The tests find this version again in the sync's "version" field and in the information
        // label.
        device->applicationVersion = "9.8.7";
        world.SetService(device);
        // The callback holds this, as does the event listener below, so a ProfileRun must stay
        // where it was built and not be copied or moved.
        world.scriptError.Add([this](const std::string& line) { scriptErrors.push_back(line); });
        platform::SceneObject* managers = world.CreateObject("GlobalManagers");
        // The components and the registry's pointers to them are set up in one Construct call,
        // with the store configured and the host set, before a test steps its first frame.
        world.Construct([&] {
            global = managers->AddComponent<Global>();
            global->Settings = managers->AddComponent<Settings>();
            global->Variables = managers->AddComponent<Variables>();
            metrics = managers->AddComponent<DataManager>();
            ConfigureMetricsStore(*metrics, dir);
            global->Metrics = metrics;
            global->EventsServer = managers->AddComponent<EventsServer>();
            managers->AddComponent<PlayerEventHost>()->invoker = "the profile";
            auto* client = managers->AddComponent<HTTPClient>();
            client->host = host;
            global->HTTPClient = client;
            player = managers->AddComponent<PlayerData>();
            global->PlayerData = player;
        });
        // Events are copied in the order they arrive, so a test can compare the whole sequence
        // after the frames have run.
        global->EventsServer->AddListener<PlayerEvent>(
            [this](PlayerEvent& event) { events.push_back(event); });
    }
    ~ProfileRun() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // A variable's number is a float, exact for whole numbers up to 2^24; tests of larger ids go
    // through player_id::Stored instead.
    float Number(const std::string& name) { return metrics->GetVariable(name).number; }

    // Frames until the server has had `requests` requests and every answer is applied.
    void Sync(std::size_t requests, const StandInServer& server) {
        // The count is the server's total since it started, not what this call adds: a test that
        // has synced with 2 and then sends one win waits for 3.
        auto& http = platform::net::HttpSystem::Of(world);
        for (int frame = 0; frame < 4000; ++frame) {
            http.WaitForActivity(50);
            platform::StepFrames(world, 1);
            // Both conditions are needed. Before the first request nothing is open either, and a
            // request may have reached the server while its answer is still on the way.
            if (http.openCount() == 0 && server.received().size() >= requests) return;
        }
        // FAIL leaves this function but not the calling test, which goes on to its own checks.
        FAIL() << "the sync did not settle";
    }
};

std::string Action(const Received& r) {
    // A body without the field gives "", which the handlers treat like a request other than the
    // one they look for.
    return Field(r.body, "action");
}

const char* kRegistered = R"({"action":"registerUser","id":1234})";

TEST(PlayerData, ANewPlayerRegistersThenSyncsWithTheGivenId) {
    StandInServer server([](const Received& r) {
        // The second answer carries no user data, so what the test finds afterwards comes from the
        // registration and the values stored below.
        return Action(r) == "registerUser" ? Payload(kRegistered)
                                           : Payload(R"({"action":"getUserData"})");
    });
    ProfileRun run(server.BaseUrl());
    run.metrics->SetVariable("quest_id", 3);
    run.metrics->SetVariable("username", std::string("Zoë & Ann"));
    run.metrics->SetVariable("nickname_chosen", 1);
    // The capture has to exist before the frames whose lines are checked.
    platform::log::Capture log;
    run.Sync(2, server);

    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    // Registration sends the action alone; the stored name and quest wait for the sync that
    // follows.
    EXPECT_EQ(got[0].body, "action=registerUser");
    // Names, values and order all have to match. The id is the one just handed out, quest_id and
    // username come from the store, and level and keys are 0 because nothing was stored. The name
    // holds a space, an ampersand and a non-ASCII letter, so it comes back whole only if the
    // client encoded it.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"action", "getUserData"},
        {"id", "1234"},
        {"avatar", "39"},
        {"keys", "0"},
        {"level", "0"},
        {"game_version", "1.0.0/ru"},
        {"platform", "Desktop"},
        {"version", "9.8.7"},
        {"check_games", "False"},
        {"quest_id", "3"},
        {"username", "Zoë & Ann"},
    };
    EXPECT_EQ(DecodeForm(got[1].body), expected);
    EXPECT_EQ(run.Number("id"), 1234.0f);
    EXPECT_EQ(run.player->id, 1234);
    EXPECT_TRUE(log.Contains("NETWORK DATA START"));
    EXPECT_TRUE(log.Contains("jsonData: {\"action\":\"registerUser\",\"id\":1234}"));
    EXPECT_TRUE(run.scriptErrors.empty());
}

TEST(PlayerData, ARegistrationWithoutAValidIdStopsUntilTheNextStart) {
    StandInServer server(
        [](const Received&) { return Payload(R"({"action":"registerUser","id":1})"); });
    ProfileRun run(server.BaseUrl());
    run.Sync(1, server);
    // A few more frames: nothing else goes out.
    platform::StepFrames(run.world, 5);
    // Still one request: the refused registration is neither repeated in the following frames nor
    // followed by a sync.
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_EQ(run.Number("id"), 0.0f);
}

TEST(PlayerData, ARegisteredIdIsTakenOnlyInTheServersRangeAndKeptExactly) {
    struct Case {
        const char* id;
        // 0: refused, and registered again only at the next start.
        std::int32_t taken;
    };
    // The accepted ids run up to 2^31 - 1, and 2147483648 is the first one too large. 16777217 is
    // 2^24 + 1, which a float rounds to 16777216, so it survives only if the id is kept in another
    // form as well. Fractions, negative numbers and a number in quotes are refused.
    for (const Case& c : {Case{"2147483647", 2147483647}, Case{"16777217", 16777217}, Case{"2", 2},
                          Case{"2147483648", 0}, Case{"1e12", 0}, Case{"2.5", 0}, Case{"-7", 0},
                          Case{"\"77\"", 0}}) {
        StandInServer server([&](const Received& r) {
            return Action(r) == "registerUser"
                       ? Payload(std::string(R"({"action":"registerUser","id":)") + c.id + "}")
                       : Payload(R"({"action":"getUserData"})");
        });
        ProfileRun run(server.BaseUrl());
        // A taken id leads to a second request, the sync; a refused one ends after the
        // registration.
        run.Sync(c.taken ? 2 : 1, server);
        // Extra frames give an unwanted further request the chance to show up in the count below.
        platform::StepFrames(run.world, 5);
        const auto got = server.received();
        ASSERT_EQ(got.size(), c.taken ? 2u : 1u) << c.id;
        EXPECT_EQ(run.player->id, c.taken) << c.id;
        // The id is checked in the player and in the store, since the store is what the next start
        // reads.
        EXPECT_EQ(player_id::Stored(*run.metrics), c.taken) << c.id;
        if (c.taken) {
            EXPECT_EQ(Field(got[1].body, "id"), std::to_string(c.taken));
            EXPECT_EQ(NicknamePanelUIE::DefaultNickname(player_id::Stored(*run.metrics)),
                      "Player_" + std::to_string(c.taken));
        }
    }
}

TEST(PlayerData, TheTokenHandedOutAtRegistrationGoesWithEveryWriteAndIsNeverLogged) {
    const std::string token = "0123456789abcdef0123456789abcdef";
    StandInServer server([&](const Received& r) {
        // The token is handed out here and not repeated in the later answers, so the requests
        // below must take it from what the client kept.
        if (Action(r) == "registerUser")
            return Payload(R"({"action":"registerUser","id":1234,"token":")" + token + "\"}");
        return Payload(R"({"action":"getUserData"})");
    });
    ProfileRun run(server.BaseUrl());
    platform::log::Capture log;
    run.Sync(2, server);
    RequestData win;
    win["action"] = "iWinLocally";
    win["game_type"] = "1";
    // No callback is given; the request still goes out and still carries the token.
    run.player->SendWin(win, nullptr);
    run.Sync(3, server);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(Field(got[1].body, "token"), token) << "getUserData";
    EXPECT_EQ(Field(got[2].body, "token"), token) << "iWinLocally";
    EXPECT_EQ(run.metrics->GetVariable("token").text, token);
    // The token must be missing from the captured lines, and the masked form must be there. The
    // second check shows that the requests were logged at all, without which the first would pass
    // on an empty log.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_TRUE(log.Contains("token=***"));
}

TEST(PlayerData, AWinTheServerDidNotTakeIsKeptAndSentAtTheNextStartUnderItsOwnId) {
    // Both strings are declared outside the block because they carry the state from the first
    // start to the second.
    std::string kept;
    std::string winId;
    {
        // The win is answered 500; the sync is answered.
        StandInServer server([](const Received& r) {
            return Action(r) == "iWinLocally" ? Payload("{}", 500)
                                              : Payload(R"({"action":"getUserData"})");
        });
        ProfileRun run(server.BaseUrl());
        // With an id in the store the run skips registration, so the sync is the first request and
        // the win the second.
        player_id::Store(*run.metrics, 40);
        run.Sync(1, server);
        RequestData win;
        win["action"] = "iWinLocally";
        win["id"] = "40";
        win["game_type"] = "2";
        win["game_time"] = "300.5";
        win["game_dices"] = "40";
        win["game_chips"] = "3";
        // Counts the callback's calls: a failed request must report back exactly once, just as an
        // answered one would.
        int answers = 0;
        EXPECT_TRUE(run.player->SendWin(win, [&](const ResponseData&) { ++answers; }));
        run.Sync(2, server);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(run.player->unsentWins(), 1u) << "kept after the failure";
        // The test sets no win_id, so the profile adds it. The server can use it to recognise the
        // same win sent twice.
        winId = Field(server.received()[1].body, "win_id");
        EXPECT_FALSE(winId.empty());
        // Copied out now because the run's folder is deleted at the end of the block.
        kept = run.metrics->GetVariable("unsent_wins").text.value_or("");
    }
    // The next start: the sync, then the kept win, under the same id; answered, it is gone.
    StandInServer server([](const Received& r) {
        return Action(r) == "iWinLocally" ? Payload(R"({"action":"iWinLocally","points":13})")
                                          : Payload(R"({"action":"getUserData"})");
    });
    ProfileRun run(server.BaseUrl());
    player_id::Store(*run.metrics, 40);
    // The second run starts with a fresh store, so putting the text back before the first frame
    // plays the part of a store that survived the restart.
    run.metrics->SetVariable("unsent_wins", kept);
    run.Sync(2, server);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Action(got[1]), "iWinLocally");
    // The resent win has the same win_id and the fields of the first attempt, not a newly built
    // request.
    EXPECT_EQ(Field(got[1].body, "win_id"), winId);
    EXPECT_EQ(Field(got[1].body, "game_time"), "300.5");
    EXPECT_EQ(Field(got[1].body, "id"), "40");
    // Once answered, the win leaves the list, so a third start would have nothing to send.
    EXPECT_EQ(run.player->unsentWins(), 0u);
}

TEST(PlayerData, AnIdKeptByAnOlderInstallationIsTakenOver) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows;
        // 0: registers.
        std::int32_t id;
    };
    // Of several "playerid" rows the last usable one counts: 77 then 88 gives 88, but 77 then 0
    // stays 77. An empty value or 0 counts as no id, and rows of other names are ignored.
    const std::vector<Case> cases = {
        {{{"playerid", "77"}}, 77},
        {{{"playerid", "0"}}, 0},
        {{{"playerid", ""}}, 0},
        {{{"other", "55"}}, 0},
        {{{"playerid", "77"}, {"playerid", "88"}}, 88},
        {{{"playerid", "77"}, {"playerid", "0"}}, 77},
    };
    for (const Case& c : cases) {
        StandInServer server(
            [](const Received&) { return Payload(R"({"action":"getUserData"})"); });
        ProfileRun run(server.BaseUrl());
        for (const auto& [name, value] : c.rows) {
            // The ids are stored as table rows and not as variables, which is also what lets one
            // name appear twice.
            auto row = std::make_shared<MetricsTypes::var_settings>();
            row->name = name;
            row->value = value;
            run.metrics->AddRowData(row);
        }
        run.Sync(1, server);
        const auto got = server.received();
        ASSERT_EQ(got.size(), 1u);
        if (c.id == 0) {
            EXPECT_EQ(got[0].body, "action=registerUser");
        } else {
            EXPECT_EQ(Action(got[0]), "getUserData");
            EXPECT_EQ(Field(got[0].body, "id"), std::to_string(c.id));
            // The old id is also copied into the "id" variable. Ids this small are exact as
            // floats.
            EXPECT_EQ(run.Number("id"), static_cast<float>(c.id));
        }
    }
}

TEST(PlayerData, AnIdThatIsNoNumberSendsNothing) {
    StandInServer server([](const Received&) { return Answer(200, "{}"); });
    ProfileRun run(server.BaseUrl());
    auto row = std::make_shared<MetricsTypes::var_settings>();
    row->name = "playerid";
    row->value = "12ab";
    run.metrics->AddRowData(row);
    platform::StepFrames(run.world, 3);
    EXPECT_TRUE(server.received().empty());
    // One error over three frames: the start that failed is not tried again in the next frame.
    EXPECT_EQ(run.scriptErrors.size(), 1u);
}

struct SyncCase {
    const char* what;
    std::string payload;
    // The cases give the status explicitly, since the expected values follow it in the list.
    int status = 200;
    // Expected afterwards.
    float level, keys, position;
    std::string username;
    // The levels of the NewLevel events in order; an empty list means that no event may be sent.
    std::vector<std::int32_t> eventLevels;
    // Pieces of text that must occur in the log; other lines are allowed.
    std::vector<const char*> logLines;
};

// A delivery sets the level but adds the keys: level 5 and 3 keys turn 2 and 4 into 5 and 7, and a
// level of 1 does lower the stored 2. Level 0 leaves the level alone and sends no event. A
// delivery with a member missing, of the wrong kind or too large is dropped whole, while a valid
// name and position beside it still count. The largest one accepted gives 4 + 1000000 = 1000004
// keys.
TEST(PlayerData, TheUserDataAnswerIsApplied) {
    // Before the sync: level 2, keys 4, position 55, nickname "Mine".
    const std::vector<SyncCase> cases = {
        {"delivery",
         R"({"action":"getUserData","delivery":{"level":5,"keys":"3","skill_type":0,"skill_count":0}})",
         200,
         5,
         7,
         55,
         "Mine",
         {5},
         {"DELIVERY FOUND", "GET KEYS:3"}},
        {"empty delivery",
         R"({"action":"getUserData","delivery":{"level":0,"keys":0,"skill_type":1,"skill_count":1}})",
         200,
         2,
         4,
         55,
         "Mine",
         {},
         {"DELIVERY FOUND"}},
        {"lower level",
         R"({"action":"getUserData","delivery":{"level":1,"keys":0,"skill_type":0,"skill_count":0}})",
         200,
         1,
         4,
         55,
         "Mine",
         {1},
         {"DELIVERY FOUND"}},
        {"no delivery",
         R"({"action":"getUserData"})",
         200,
         2,
         4,
         55,
         "Mine",
         {},
         {"DELIVERY NOT FOUND"}},
        {"user data",
         R"({"action":"getUserData","user_data":{"is_authorized":1,"name":"Zed"},"position":12})",
         200,
         2,
         4,
         12,
         "Zed",
         {},
         {"DELIVERY NOT FOUND"}},
        {"user data without name or position",
         R"({"action":"getUserData","user_data":{"is_authorized":1}})",
         200,
         2,
         4,
         0,
         "Mine",
         {},
         {}},
        {"delivery missing a member",
         R"({"action":"getUserData","user_data":{"name":"Zed"},"position":3,"delivery":{"level":5,"keys":3,"skill_type":0}})",
         200,
         2,
         4,
         3,
         "Zed",
         {},
         {"DELIVERY FOUND"}},
        {"members of the wrong kind",
         R"({"action":"getUserData","user_data":{"name":{"x":1},"is_authorized":[]},"position":"first","delivery":{"level":"ten","keys":[3],"skill_type":0,"skill_count":0}})",
         200,
         2,
         4,
         55,
         "Mine",
         {},
         {"position, is_authorized, name, delivery not as the game server sends them"}},
        {"names that are no nickname",
         R"({"action":"getUserData","user_data":{"name":"   "},"position":-3})",
         200,
         2,
         4,
         55,
         "Mine",
         {},
         {"position"}},
        {"a nickname of 33 characters",
         R"({"action":"getUserData","user_data":{"name":"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"},"position":"7"})",
         200,
         2,
         4,
         7,
         "Mine",
         {},
         {"name not as"}},
        {"a nickname of 32 characters",
         R"({"action":"getUserData","user_data":{"name":"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"}})",
         200,
         2,
         4,
         0,
         "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ",
         {},
         {}},
        {"a delivery of more keys than any grant",
         R"({"action":"getUserData","delivery":{"level":0,"keys":2147483647,"skill_type":0,"skill_count":0}})",
         200,
         2,
         4,
         55,
         "Mine",
         {},
         {"delivery not as"}},
        {"a delivery of an impossible level",
         R"({"action":"getUserData","delivery":{"level":"2147483647","keys":1,"skill_type":0,"skill_count":0}})",
         200,
         2,
         4,
         55,
         "Mine",
         {},
         {"delivery not as"}},
        {"the largest delivery",
         R"({"action":"getUserData","delivery":{"level":1000000,"keys":1000000,"skill_type":0,"skill_count":0}})",
         200,
         1000000,
         1000004,
         55,
         "Mine",
         {1000000},
         {"GET KEYS:1000000"}},
        {"bad request",
         R"({"action":"getUserData","user_data":{"name":"Zed"},"position":3,"delivery":{"level":5,"keys":3,"skill_type":0,"skill_count":0}})",
         400,
         2,
         4,
         55,
         "Mine",
         {},
         {}},
        {"server error",
         R"({"action":"getUserData","delivery":{"level":5,"keys":3,"skill_type":0,"skill_count":0}})",
         500,
         2,
         4,
         55,
         "Mine",
         {},
         {}},
    };
    // The position depends on user_data: without that member the stored 55 stays, with it a
    // missing position becomes 0, and a bad one such as -3 leaves 55. Names are measured in
    // characters, not bytes: 32 times Ä, 64 bytes in UTF-8, is taken, and 33 is not.
    for (const SyncCase& c : cases) {
        // With status 400 or 500 the body holds a valid delivery, yet the expected values are
        // those stored before: the status decides first.
        StandInServer server([&](const Received&) { return Payload(c.payload, c.status); });
        ProfileRun run(server.BaseUrl());
        // The stored id makes the first request the sync itself instead of a registration.
        run.metrics->SetVariable("id", 40);
        run.metrics->SetVariable("level", 2);
        run.metrics->SetVariable("keys", 4);
        run.metrics->SetVariable("current_position", 55);
        run.metrics->SetVariable("username", std::string("Mine"));
        // A new capture for each case, so a line logged by an earlier one cannot satisfy this one.
        platform::log::Capture log;
        run.Sync(1, server);

        ASSERT_EQ(server.received().size(), 1u) << c.what;
        EXPECT_EQ(Action(server.received()[0]), "getUserData") << c.what;
        EXPECT_EQ(run.Number("level"), c.level) << c.what;
        EXPECT_EQ(run.Number("keys"), c.keys) << c.what;
        EXPECT_EQ(run.Number("current_position"), c.position) << c.what;
        EXPECT_EQ(run.metrics->GetVariable("username").text, c.username) << c.what;
        std::vector<std::int32_t> levels;
        for (const PlayerEvent& e : run.events) {
            // Applying the answer may raise no other kind of player event, whatever the case.
            EXPECT_EQ(e.name, PlayerEvent::EventName::NewLevel);
            levels.push_back(e.level);
        }
        EXPECT_EQ(levels, c.eventLevels) << c.what;
        for (const char* line : c.logLines)
            EXPECT_TRUE(log.Contains(line)) << c.what << ": " << line;
    }
}

TEST(PlayerData, TheRatingPositionStaysAsStoredUntilTheServerReportsOne) {
    StandInServer server([](const Received&) { return Payload(R"({"action":"getUserData"})"); });
    ProfileRun run(server.BaseUrl());
    run.metrics->SetVariable("id", 40);
    run.metrics->SetVariable("current_position", 12);
    run.metrics->SetVariable("username", std::string("Mine"));
    run.Sync(1, server);
    // The answer has no user_data, so the player's fields must show what was stored, not 0 or an
    // empty name.
    EXPECT_EQ(run.player->currentRatingPosition, 12);
    EXPECT_EQ(run.player->username, "Mine");
}

// The sync reports the profile as stored (three wins made it level 2 with keys), and the
// nickname only when the player chose one with the Change button.
TEST(PlayerData, TheSyncReportsTheStoredProfileAndOnlyAChosenNickname) {
    struct Case {
        const char* what;
        // The name in the store before the sync, whatever put it there.
        std::string username;
        bool chosen;
        // "-": no username field.
        std::string sent;
    };
    // Being marked as chosen is not enough: "Player_0", an empty name and one of 40 characters,
    // above the limit of 32, stay unsent even then. "Player_40" is the placeholder for the id 40
    // stored below.
    const Case cases[] = {
        {"a chosen nickname", "Ann", true, "Ann"},
        {"a name the player did not choose", "Ann", false, "-"},
        {"the placeholder the menu stored", "Player_0", true, "-"},
        {"the placeholder of the player's id", "Player_40", false, "-"},
        {"a name the server would refuse", std::string(40, 'n'), true, "-"},
        {"no name", "", true, "-"},
    };
    for (const Case& c : cases) {
        StandInServer server(
            [](const Received&) { return Payload(R"({"action":"getUserData"})"); });
        ProfileRun run(server.BaseUrl());
        run.metrics->SetVariable("id", 40);
        run.metrics->SetVariable("wins", 3);
        run.metrics->SetVariable("level", 2);
        run.metrics->SetVariable("keys", 3);
        run.metrics->SetVariable("username", c.username);
        run.metrics->SetVariable("nickname_chosen", c.chosen ? 1 : 0);
        run.Sync(1, server);
        ASSERT_EQ(server.received().size(), 1u) << c.what;
        const std::string body = server.received()[0].body;
        EXPECT_EQ(Field(body, "level"), "2") << c.what;
        EXPECT_EQ(Field(body, "keys"), "3") << c.what;
        EXPECT_EQ(Field(body, "avatar"), "39") << c.what << ": the starting avatar";
        // Field gives "" both for a missing field and for an empty one, so the pairs are searched
        // directly to tell the two apart.
        bool named = false;
        for (const auto& [key, value] : DecodeForm(body)) {
            if (key != "username") continue;
            named = true;
            EXPECT_EQ(value, c.sent) << c.what;
        }
        // This catches a chosen name that was left out, which the loop alone would pass over.
        EXPECT_EQ(named, c.sent != "-") << c.what;
    }
}

// The menu names a player "Player_0" before a late registration answers; the real server keeps
// its own name for the player until they choose one, and the profile takes that.
TEST(PlayerData, ALateRegistrationLeavesThePlaceholderOffTheServer) {
    const std::filesystem::path db = std::filesystem::temp_directory_path() /
                                     ("bg-profile-server-" + std::to_string(::getpid()) + ".db");
    // A database left by an earlier process with the same id would bring its players along, so the
    // server has to start without one.
    std::filesystem::remove(db);
    std::string error;
    // The variable may share the namespace's name: a lookup in front of :: considers no variables.
    auto server = server::EmbeddedServer::Start(db, &error);
    ASSERT_TRUE(server) << error;
    ProfileRun run(server->baseUrl());
    // No id is stored, so the run registers first while the placeholder is already in place.
    run.metrics->SetVariable("username", std::string("Player_0"));
    platform::log::Capture log;
    auto& http = platform::net::HttpSystem::Of(run.world);
    // Until the user data's answer is applied: it always logs whether it had a delivery.
    for (int frame = 0; frame < 4000 && !log.Contains("DELIVERY"); ++frame) {
        http.WaitForActivity(50);
        platform::StepFrames(run.world, 1);
    }
    // The server is stopped before its database file is removed.
    server.reset();
    std::filesystem::remove(db);
    const std::int32_t id = run.player->id;
    // 2 is the smallest id a client accepts. The id stays below that if the registration was not
    // applied within the frames allowed, so the test stops here.
    ASSERT_GE(id, 2);
    EXPECT_EQ(run.player->username, "Player_" + std::to_string(id));
    // The server's own name for the player replaces the placeholder in the store as well as in the
    // player object.
    EXPECT_EQ(run.metrics->GetVariable("username").text, "Player_" + std::to_string(id));
}

TEST(PlayerData, KeysAndTheInformationLabelFollowTheStore) {
    // The refused request changes nothing in the profile, so the values below come from the test's
    // own calls.
    StandInServer server([](const Received&) { return Answer(400, ""); });
    ProfileRun run(server.BaseUrl());
    // The labels are not handed to the profile; their object names are the link between the two.
    auto label = [&](const char* name) {
        platform::SceneObject* object = run.world.CreateObject(name);
        return object->AddComponent<platform::ui::Text>();
    };
    auto* keysLabel = label("KeysValueMenu");
    auto* infoLabel = label("GameInfoString");
    run.Sync(1, server);

    run.metrics->SetVariable("keys", 4);
    // The store was changed behind the player's back, so 4 + 2 = 6 comes out only if changeKeys
    // starts from the store and not from the player's own field.
    run.player->changeKeys(2);
    EXPECT_EQ(run.player->keys, 6);
    EXPECT_EQ(run.Number("keys"), 6.0f);
    EXPECT_EQ(keysLabel->text, "6/10");

    run.player->changeExp(5);
    run.player->changeExp(-2);
    // Nothing was stored for "exp" before, so it starts at 0 and ends at 5 - 2 = 3.
    EXPECT_EQ(run.Number("exp"), 3.0f);

    run.metrics->SetVariable("id", 321);
    run.metrics->SetVariable("current_position", 8);
    // The fields follow the store only after this call; the two writes above do not reach them by
    // themselves as far as the test relies on it.
    run.player->updateValues();
    EXPECT_EQ(run.player->id, 321);
    EXPECT_EQ(run.player->currentRatingPosition, 8);
    EXPECT_EQ(run.player->currentAvatar, 39);
    // No avatar was stored: the starting value 39 is used and also written back to the store.
    EXPECT_EQ(run.Number("current_avatar"), 39.0f);
    EXPECT_EQ(run.player->currentCover, 1);
    EXPECT_EQ(infoLabel->text, "ver. 9.8.7 / ; user ID: 321");
}

TEST(PlayerData, Md5SumIsTheHexDigestOfTheBytes) {
    // Well-known MD5 digests in lower-case hexadecimal. The empty text is a valid input with a
    // digest of its own, not a special case that returns "".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(PlayerData::Md5Sum(text), digest) << text;
}

}  // namespace
