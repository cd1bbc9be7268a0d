#include "server/SqliteStore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/sql/Connection.h"
#include "tests/server/TempDir.h"

namespace sql = platform::sql;

namespace {

TEST(SqliteStore, CreatesTheSchemaInWalModeAndOpensItAgain) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    { server::SqliteStore store(file); }
    { server::SqliteStore again(file); }
    sql::Connection raw(file);
    EXPECT_EQ(std::get<std::string>(*raw.QueryValue("PRAGMA journal_mode")), "wal");
    EXPECT_EQ(std::get<std::int64_t>(*raw.QueryValue("SELECT version FROM schema_version")),
              server::SqliteStore::kSchemaVersion);
    EXPECT_EQ(std::get<std::int64_t>(*raw.QueryValue("SELECT COUNT(*) FROM schema_version")), 1);
}

TEST(SqliteStore, RefusesADatabaseOfANewerServer) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    { server::SqliteStore store(file); }
    {
        sql::Connection raw(file);
        raw.Execute("UPDATE schema_version SET version = ?",
                    {std::int64_t{server::SqliteStore::kSchemaVersion + 1}});
    }
    EXPECT_THROW(server::SqliteStore{file}, server::StoreError);
}

TEST(SqliteStore, RefusesAFileThatIsNoDatabase) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    std::ofstream(file) << std::string(4096, 'x');
    EXPECT_THROW(server::SqliteStore{file}, server::StoreError);
}

TEST(SqliteStore, ReadsDoNotWaitForAWriteInProgress) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    server::SqliteStore store(file);
    const std::int32_t id = store.CreatePlayer(100);
    ASSERT_TRUE(store.RecordWin({id, 1, 60.0, 20, 5, 15, 100}, std::vector<server::PeriodKey>{{}}));

    // Another writer holds the strongest lock it can take; without write-ahead logging this
    // would shut every reader out.
    sql::Connection other(file);
    other.Execute("BEGIN EXCLUSIVE");
    other.Execute("UPDATE players SET name = 'changing' WHERE id = ?", {std::int64_t{id}});

    EXPECT_TRUE(store.PlayerExists(id));
    const auto ranking = store.Ranking({}, 10);
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0].name, "-=Nickname=-") << "the committed state";
    EXPECT_EQ(store.BestResults(1, 7).size(), 1u);
    other.Execute("ROLLBACK");
}

}  // namespace
