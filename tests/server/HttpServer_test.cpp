#include "server/HttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/json/Reader.h"
#include "server/Actions.h"
#include "server/EmbeddedServer.h"
#include "server/SqliteStore.h"
#include "tests/server/TempDir.h"

namespace json = platform::json;

namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";

// The payload carried as JSON text in the answer's "data".
json::Node Payload(const httplib::Result& r) {
    EXPECT_TRUE(r);
    if (!r) return {};
    const auto outer = json::Parse(r->body);
    EXPECT_TRUE(outer && outer->Find("data")) << r->body;
    if (!outer || !outer->Find("data")) return {};
    return json::Parse(outer->Find("data")->Value()).value_or(json::Node{});
}

TEST(EmbeddedServer, AnswersTheGameOverLoopbackAndStops) {
    TempDir dir;
    std::string error;
    auto server = server::EmbeddedServer::Start(dir.path() / "server.db", &error);
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(server->baseUrl(), "http://127.0.0.1:" + std::to_string(server->port()) + "/velmo/");

    httplib::Client client("127.0.0.1", server->port());
    const std::string script = "/velmo/user_data.php";
    auto registered = client.Post(script, "action=registerUser", kForm);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 200);
    EXPECT_EQ(registered->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(Payload(registered).Find("id")->AsInt(), 2);

    auto synced = client.Post(script,
                              "action=getUserData&id=2&avatar=1&keys=0&level=0&game_version=1.0.0"
                              "%2Fru&platform=Linux&version=0.1.0&check_games=False&quest_id=0&"
                              "username=Ann+%26+Bob",
                              kForm);
    EXPECT_EQ(Payload(synced).Find("user_data")->Find("name")->Value(), "Ann & Bob");

    // The game's second transport sends the fields as a query string.
    auto boards = client.Get(script + "?action=getLeaderboards&id=2");
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->status, 200);
    EXPECT_TRUE(Payload(boards).Find("total"));

    auto tooLong = client.Post(
        script, "action=getLeaderboards&id=2&pad=" + std::string(server::kMaxBodyBytes, 'a'),
        kForm);
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 400);
    EXPECT_FALSE(Payload(tooLong).Find("error")->Value().empty());

    // Longer than the HTTP library's own form limit of 8 KB, shorter than ours.
    auto padded = client.Post(script, "action=registerUser&pad=" + std::string(20000, 'a'), kForm);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->status, 200);

    auto elsewhere = client.Post("/other.php", "action=registerUser", kForm);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);

    auto refused = client.Post(script, "action=getUserData&id=abc", kForm);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    server.reset();
    EXPECT_FALSE(client.Post(script, "action=registerUser", kForm)) << "stopped";
}

TEST(EmbeddedServer, StopsWhileAClientKeepsItsConnectionOpen) {
    TempDir dir;
    std::string error;
    auto server = server::EmbeddedServer::Start(dir.path() / "server.db", &error);
    ASSERT_TRUE(server) << error;
    httplib::Client client("127.0.0.1", server->port());
    client.set_keep_alive(true);
    ASSERT_TRUE(client.Post("/velmo/user_data.php", "action=registerUser", kForm));
    server.reset();
}

TEST(EmbeddedServer, StartsAndStopsAtOnceAgainAndAgain) {
    TempDir dir;
    for (int i = 0; i < 20; ++i) {
        std::string error;
        auto server = server::EmbeddedServer::Start(dir.path() / "server.db", &error);
        ASSERT_TRUE(server) << error;
    }
}

TEST(EmbeddedServer, ReportsADatabaseItCannotOpen) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(server::EmbeddedServer::Start(dir.path() / "missing" / "server.db", &error));
    EXPECT_FALSE(error.empty());
}

TEST(HttpServer, RunAfterStopReturnsAtOnce) {
    TempDir dir;
    server::SqliteStore store(dir.path() / "server.db");
    server::Actions actions(store);
    server::HttpOptions options;
    options.port = 0;
    server::HttpServer http(actions, options);
    ASSERT_TRUE(http.Bind(nullptr));
    http.Stop();
    std::thread serving([&http] { http.Run(); });
    serving.join();
}

TEST(HttpServer, RefusesAPortAlreadyTaken) {
    TempDir dir;
    server::SqliteStore store(dir.path() / "server.db");
    server::Actions actions(store);
    server::HttpOptions options;
    options.port = 0;
    server::HttpServer first(actions, options);
    ASSERT_TRUE(first.Bind(nullptr));
    options.port = first.port();
    server::HttpServer second(actions, options);
    std::string error;
    EXPECT_FALSE(second.Bind(&error));
    EXPECT_NE(error.find(std::to_string(first.port())), std::string::npos);
}

}  // namespace
