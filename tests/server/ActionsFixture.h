#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/Node.h"
#include "platform/json/Reader.h"
#include "platform/sql/Connection.h"
#include "server/Actions.h"
#include "server/Form.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/TempDir.h"

enum class StoreKind { Sqlite, Postgres };
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// StoreKind.
inline void PrintTo(StoreKind kind, std::ostream* os) {
    *os << (kind == StoreKind::Postgres ? "PostgreSQL" : "SQLite");
}

// A store in a fresh SQLite file (or, for StoreActionsTest, a fresh PostgreSQL database), the
// actions over it with a clock the test sets, and requests built from field lists as the game
// sends them.
class ActionsTest : public testing::Test {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // 2024-05-15 (a Wednesday) 12:00 UTC.
    static constexpr std::int64_t kWednesdayNoon = 1715774400;

    void SetUp() override {
        // The tests expect days, weeks and months to turn at midnight UTC, whatever the machine's
        // zone. The C library takes up the changed variable for certain only after tzset.
        setenv("TZ", "UTC", 1);
        tzset();
        if (Kind() == StoreKind::Postgres) {
            std::string whyNot;
            PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
            // Skipping returns from SetUp and leaves out the test body, so the store and actions
            // stay null; TearDown still runs.
            if (!cluster) GTEST_SKIP() << whyNot;
            database = cluster->NewDatabase();
        }
        Open();
    }
    // Called from SetUp and not from a constructor, so the override of a derived class takes
    // effect.
    virtual StoreKind Kind() const { return StoreKind::Sqlite; }
    // The store and actions over the test's database, as a restarted server has them.
    void Open() {
        // The actions work on the store and have to go first. The old store is closed before the
        // new one opens the same database.
        actions.reset();
        store.reset();
        if (Kind() == StoreKind::Postgres) {
            store = std::make_unique<server::PostgresStore>(database);
        } else {
            store = std::make_unique<server::SqliteStore>(dir.path() / "server.db");
        }
        // The clock reads the member at each call, so a test moves time simply by assigning to
        // now.
        actions = std::make_unique<server::Actions>(*store, [this] { return now; });
    }
    // Statements run on the database behind the store's back.
    void ExecuteRaw(const std::string& sql) {
        if (Kind() == StoreKind::Postgres) {
            PostgresCluster::Execute(database, sql);
        } else {
            // The connection is a temporary and is closed again at the end of this statement.
            platform::sql::Connection(dir.path() / "server.db").ExecuteScript(sql);
        }
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }

    server::Answer Send(Fields fields) {
        auto form = server::Form::FromPairs(std::move(fields));
        EXPECT_TRUE(form);
        return actions->Handle(*form);
    }
    // The payload of a 200 answer, parsed from the JSON text carried in "data".
    platform::json::Node Payload(Fields fields) {
        std::int32_t id = 0;
        for (const auto& [name, value] : fields)
            if (name == "id") id = std::atoi(value.c_str());
        const server::Answer answer = Send(std::move(fields));
        EXPECT_EQ(answer.status, 200) << answer.body;
        const auto outer = platform::json::Parse(answer.body);
        EXPECT_TRUE(outer && outer->Find("data") && outer->Find("data")->IsString()) << answer.body;
        if (!outer || !outer->Find("data")) return {};
        EXPECT_EQ(outer->Find("result")->AsInt(), 1);
        auto payload =
            platform::json::Parse(outer->Find("data")->Value()).value_or(platform::json::Node{});
        // A player registered before tokens is given one at its sync, as the game keeps it.
        if (const auto* token = payload.Find("token"); token && id >= 2)
            tokens[id] = token->Value();
        return payload;
    }

    // A new player; its token goes with every later write of the test's requests.
    std::int32_t Register() {
        const platform::json::Node registered = Payload({{"action", "registerUser"}});
        const std::int32_t id = registered.Find("id")->AsInt();
        tokens[id] = registered.Find("token")->Value();
        return id;
    }
    void AddToken(Fields& f, std::int32_t id) {
        if (auto it = tokens.find(id); it != tokens.end()) f.emplace_back("token", it->second);
    }

    Fields Sync(std::int32_t id, std::string extra = {}) {
        Fields f = {{"action", "getUserData"},
                    {"id", std::to_string(id)},
                    {"avatar", "7"},
                    {"keys", "1"},
                    {"level", "3"},
                    {"game_version", "1.0.0/ru"},
                    {"platform", "Linux"},
                    {"version", "0.1.0"},
                    {"check_games", "False"},
                    {"quest_id", "4"}};
        if (!extra.empty()) f.emplace_back("username", std::move(extra));
        AddToken(f, id);
        return f;
    }
    Fields Win(std::int32_t id, int gameType, const std::string& time, int dice, int chips) {
        Fields f = {{"action", "iWinLocally"},
                    {"id", std::to_string(id)},
                    {"game_type", std::to_string(gameType)},
                    {"game_time", time},
                    {"game_dices", std::to_string(dice)},
                    {"game_chips", std::to_string(chips)}};
        AddToken(f, id);
        return f;
    }
    platform::json::Node Leaderboards(std::int32_t id) {
        return Payload({{"action", "getLeaderboards"}, {"id", std::to_string(id)}});
    }

    TempDir dir;
    // The PostgreSQL database's connection URI.
    std::string database;
    std::int64_t now = kWednesdayNoon;
    // Each registered player's token.
    std::map<std::int32_t, std::string> tokens;
    std::unique_ptr<server::Store> store;
    std::unique_ptr<server::Actions> actions;
};

// The same cases on each store.
class StoreActionsTest : public ActionsTest, public testing::WithParamInterface<StoreKind> {
protected:
    StoreKind Kind() const override { return GetParam(); }
};

// Becomes the ending of each test's name, where GoogleTest allows only letters, digits and
// underscores.
inline std::string StoreName(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Postgres ? "Postgres" : "Sqlite";
}

#define BG_INSTANTIATE_FOR_BOTH_STORES(suite) \
    INSTANTIATE_TEST_SUITE_P(Stores, suite,   \
                             testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName)
