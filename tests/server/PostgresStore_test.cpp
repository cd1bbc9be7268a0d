#include "server/PostgresStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/json/Reader.h"
#include "server/Actions.h"
#include "server/HttpServer.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TempDir.h"

extern char** environ;

namespace json = platform::json;

namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";
constexpr const char* kScript = "/velmo/user_data.php";

class PostgresStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        cluster = PostgresCluster::Shared(&whyNot);
        if (!cluster) GTEST_SKIP() << whyNot;
        database = cluster->NewDatabase();
    }
    PostgresCluster* cluster = nullptr;
    std::string database;
};

// The payload carried as JSON text in the answer's "data"; none unless the answer is a 200.
std::optional<json::Node> Payload(const httplib::Result& r) {
    if (!r || r->status != 200) return std::nullopt;
    const auto outer = json::Parse(r->body);
    if (!outer || !outer->Find("data")) return std::nullopt;
    return json::Parse(outer->Find("data")->Value());
}

TEST_F(PostgresStoreTest, CreatesTheSchemaOnceAndRefusesOneOfANewerServer) {
    { server::PostgresStore store(database); }
    { server::PostgresStore again(database); }
    EXPECT_EQ(PostgresCluster::QueryValue(database, "SELECT version FROM schema_version"),
              std::to_string(server::PostgresStore::kSchemaVersion));
    EXPECT_EQ(PostgresCluster::QueryValue(database, "SELECT COUNT(*) FROM schema_version"), "1");
    PostgresCluster::Execute(database, "UPDATE schema_version SET version = version + 1");
    EXPECT_THROW(server::PostgresStore{database}, server::StoreError);
}

// Each store places from the order it keeps in memory, brought up to date with the wins the other
// recorded; Ranking reads the table in SQL's order.
TEST_F(PostgresStoreTest, PlacesAgreeWithTheRankingWhenAnotherServerRecordsWins) {
    server::PostgresStore mine(database), other(database);
    std::vector<std::int32_t> players;
    for (int i = 0; i < 30; ++i)
        players.push_back((i % 2 == 0 ? mine : other).CreatePlayer(0));
    const auto expectPlacesAgree = [&](server::Store& store, const server::PeriodKey& key,
                                       const std::string& when) {
        const auto ranking = store.Ranking(key, 1000);
        std::size_t placed = 0;
        for (std::int32_t id : players) {
            const auto own = store.RankOf(key, id);
            placed += own.has_value();
            if (!own) continue;
            ASSERT_LE(own->place, static_cast<std::int32_t>(ranking.size())) << when;
            const server::RatingRow& row = ranking[static_cast<std::size_t>(own->place - 1)];
            EXPECT_EQ(row.playerId, id) << when << ", place " << own->place;
            EXPECT_EQ(row.points, own->points) << when;
            EXPECT_EQ(row.wins, own->wins) << when;
        }
        EXPECT_EQ(placed, ranking.size()) << when;
    };
    // Two days of wins with many ties; the second day's wins end a period both memories hold.
    const std::int64_t day = 86'400;
    for (std::int64_t at : {day * 100, day * 101}) {
        const server::PeriodKey today{server::Period::Day, at};
        const std::vector<server::PeriodKey> periods = {today, {}};
        for (int round = 0; round < 90; ++round) {
            const std::int32_t id = players[(round * 7) % players.size()];
            const std::int32_t chips = round % 3;
            server::Store& writer = round % 3 == 0 ? mine : other;
            ASSERT_TRUE(writer.RecordWin(
                {id, 1, 60.0, 20, chips, server::PointsForWin(chips), at + round / 10, {}},
                periods));
            if (round % 20 == 0) {
                expectPlacesAgree(mine, today, "mine, round " + std::to_string(round));
                expectPlacesAgree(other, {}, "other, round " + std::to_string(round));
            }
        }
        expectPlacesAgree(mine, today, "mine at the end of the day");
        expectPlacesAgree(other, today, "other at the end of the day");
        expectPlacesAgree(mine, {}, "mine in total");
    }
}

TEST_F(PostgresStoreTest, AnUnreachableDatabaseIsAStoreErrorThatHidesThePassword) {
    // A port nothing listens on: the one of a database that was there and is gone.
    const std::string uri = "postgresql://bg:secret@127.0.0.1:1/none";
    try {
        server::PostgresStore store(uri);
        FAIL() << "connected to nothing";
    } catch (const server::StoreError& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
    }
}

TEST_F(PostgresStoreTest, TwoServerProcessesOnOneDatabaseAnswerAlike) {
    TempDir dir;
    // Started together on a fresh database, so both set out to create the schema.
    ServerProcess a(database, dir.path(), "a");
    ServerProcess b(database, dir.path(), "b");
    const std::uint16_t portA = a.WaitForPort();
    ASSERT_NE(portA, 0) << a.Errors();
    const std::uint16_t portB = b.WaitForPort();
    ASSERT_NE(portB, 0) << b.Errors();

    constexpr int kPerServer = 50;
    std::vector<int> ids(2 * kPerServer, 0);
    std::vector<std::string> tokens(2 * kPerServer);
    std::vector<std::thread> clients;
    for (int i = 0; i < 2 * kPerServer; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", i % 2 == 0 ? portA : portB);
            const auto payload = Payload(client.Post(kScript, "action=registerUser", kForm));
            if (payload && payload->Find("id")) ids[i] = payload->Find("id")->AsInt();
            if (payload && payload->Find("token")) tokens[i] = payload->Find("token")->Value();
        });
    }
    for (std::thread& t : clients)
        t.join();
    const std::set<int> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size()) << "an id was handed out twice, or a call failed";
    EXPECT_EQ(distinct.count(0), 0u) << a.Errors() << b.Errors();

    // A win shows at once in the ratings of the server that recorded it, and in the other's as
    // soon as the database's notice reaches it.
    httplib::Client toA("127.0.0.1", portA), toB("127.0.0.1", portB);
    const std::string player = std::to_string(ids[0]);
    const std::string ratings = std::string(kScript) + "?action=getLeaderboards&id=" + player;
    ASSERT_TRUE(Payload(toA.Get(ratings)));
    ASSERT_TRUE(Payload(toB.Get(ratings)));
    ASSERT_TRUE(Payload(
        toA.Post(kScript,
                 "action=iWinLocally&id=" + player +
                     "&game_type=1&game_time=60&game_dices=20&game_chips=5&token=" + tokens[0],
                 kForm)));
    const auto atA = Payload(toA.Get(ratings));
    const json::Node* total = atA ? atA->Find("total") : nullptr;
    ASSERT_TRUE(total && total->Count() == 1) << "the win is not in its own server's ratings";
    EXPECT_EQ((*total->AsArray())[0].Find("user_id")->AsInt(), ids[0]);
    EXPECT_EQ((*total->AsArray())[0].Find("points")->AsInt(), 15);
    // Each waits for what the other server wrote, for far longer than a notice takes.
    const auto waitFor = [](httplib::Client& client, const std::string& path,
                            const std::function<bool(const json::Node*)>& holds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            std::optional<json::Node> boards = Payload(client.Get(path));
            const json::Node* total = boards ? boards->Find("total") : nullptr;
            if (holds(total && total->Count() == 1 ? &(*total->AsArray())[0] : nullptr))
                return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
    };
    EXPECT_TRUE(waitFor(toB, ratings, [&](const json::Node* row) {
        return row && row->Find("user_id")->AsInt() == ids[0] && row->Find("points")->AsInt() == 15;
    })) << "the other server never showed the win";

    // A name given through the other shows in the first one's tables.
    ASSERT_TRUE(Payload(toB.Post(kScript,
                                 "action=getUserData&id=" + player +
                                     "&avatar=1&keys=0&level=2&game_version=1.0.0&platform=Linux&"
                                     "version=0.1.0&check_games=False&quest_id=0&username=Ann"
                                     "&token=" +
                                     tokens[0],
                                 kForm)));
    EXPECT_TRUE(waitFor(
        toA, std::string(kScript) + "?action=getLeaderboards&id=0",
        [](const json::Node* row) { return row && row->Find("username")->Value() == "Ann"; }))
        << "the first server never showed the new name";
}

TEST_F(PostgresStoreTest, ARunningServerOutlivesADatabaseRestart) {
    server::PostgresStore store(database);
    server::Actions actions(store);
    server::HttpOptions options;
    options.port = 0;
    server::HttpServer http(actions, options);
    ASSERT_TRUE(http.Bind(nullptr));
    std::thread serving([&http] { http.Run(); });

    httplib::Client client("127.0.0.1", http.port());
    // Well beyond the store's own bounds; a request left unanswered this long has hung.
    client.set_read_timeout(30, 0);
    const auto registered = Payload(client.Post(kScript, "action=registerUser", kForm));
    ASSERT_TRUE(registered);
    const int first = registered->Find("id")->AsInt();
    const std::string token = registered->Find("token")->Value();
    ASSERT_TRUE(Payload(client.Get(std::string(kScript) + "?action=getLeaderboards&id=0")));

    std::string log;
    ASSERT_TRUE(cluster->Stop(&log)) << log;
    const std::string win = "action=iWinLocally&id=" + std::to_string(first) +
                            "&game_type=1&game_time=60&game_dices=20&game_chips=5&token=" + token;
    for (const std::string& body :
         {std::string("action=registerUser"), std::string("action=getLeaderboards&id=2"), win}) {
        const auto r = client.Post(kScript, body, kForm);
        ASSERT_TRUE(r) << body << ": no answer";
        EXPECT_EQ(r->status, 503) << body;
        const auto outer = json::Parse(r->body);
        ASSERT_TRUE(outer && outer->Find("result")) << r->body;
        EXPECT_EQ(outer->Find("result")->AsInt(), 0) << body;
    }

    ASSERT_TRUE(cluster->Start(&log)) << log;
    // The very first requests after the restart find the old connections gone and open new ones.
    const auto again = Payload(client.Post(kScript, "action=registerUser", kForm));
    ASSERT_TRUE(again);
    EXPECT_GT(again->Find("id")->AsInt(), first);
    ASSERT_TRUE(Payload(client.Post(kScript, win, kForm)));
    const auto boards = Payload(client.Get(std::string(kScript) + "?action=getLeaderboards&id=0"));
    ASSERT_TRUE(boards);
    EXPECT_EQ(boards->Find("total")->Count(), 1u) << "the win during the outage was not counted";

    http.Stop();
    serving.join();
}

TEST_F(PostgresStoreTest, EveryRequestIsAnsweredInTimeWhileTheDatabaseHangs) {
    server::PostgresStore store(database);
    server::Actions actions(store);
    server::HttpOptions options;
    options.port = 0;
    server::HttpServer http(actions, options);
    ASSERT_TRUE(http.Bind(nullptr));
    std::thread serving([&http] { http.Run(); });
    httplib::Client warm("127.0.0.1", http.port());
    const auto registered = Payload(warm.Post(kScript, "action=registerUser", kForm));
    ASSERT_TRUE(registered);
    const std::string win =
        "action=iWinLocally&id=" + std::to_string(registered->Find("id")->AsInt()) +
        "&game_type=1&game_time=60&game_dices=20&game_chips=5&token=" +
        registered->Find("token")->Value();
    const std::vector<std::string> bodies = {"action=registerUser", "action=getLeaderboards&id=2",
                                             win, "action=getBestResults&id=2&game_type=1"};
    {
        const PostgresCluster::Frozen frozen(*cluster);
        // At once, as players come: each on a connection of its own, some finding the pooled
        // connection that now hangs, others a new one that cannot get through.
        std::vector<int> statuses(bodies.size(), 0);
        std::vector<double> seconds(bodies.size(), 0);
        std::vector<std::thread> clients;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            clients.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", http.port());
                client.set_read_timeout(30, 0);
                const auto start = std::chrono::steady_clock::now();
                const auto r = client.Post(kScript, bodies[i], kForm);
                seconds[i] =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                statuses[i] = r ? r->status : 0;
            });
        }
        for (std::thread& t : clients)
            t.join();
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_EQ(statuses[i], 503) << bodies[i];
            EXPECT_LT(seconds[i], 10.0) << bodies[i];
        }
    }
    // Thawed: the hung connections were given up, and new ones serve at once.
    httplib::Client after("127.0.0.1", http.port());
    after.set_read_timeout(30, 0);
    EXPECT_TRUE(Payload(after.Post(kScript, win, kForm)));
    http.Stop();
    serving.join();
}

}  // namespace
