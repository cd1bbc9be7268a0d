/*
 * Runs the store against real database files. Some tests open a second, raw connection to the same
 * file, to read what the store wrote, change it or hold a lock; the last compares two of the
 * store's own answers. Each test declares its TempDir first, so whatever is still open closes
 * before the folder is removed.
 */
#include "server/SqliteStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/sql/Connection.h"
#include "server/Actions.h"
#include "tests/server/TempDir.h"

namespace sql = platform::sql;

namespace {

TEST(SqliteStore, CreatesTheSchemaInWalModeAndOpensItAgain) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    { server::SqliteStore store(file); }
    { server::SqliteStore again(file); }
    sql::Connection raw(file);
    // The journal mode is kept in the database file, so a fresh connection sees what the store
    // set.
    EXPECT_EQ(std::get<std::string>(*raw.QueryValue("PRAGMA journal_mode")), "wal");
    EXPECT_EQ(std::get<std::int64_t>(*raw.QueryValue("SELECT version FROM schema_version")),
              server::SqliteStore::kSchemaVersion);
    // Opening the file again must not add a second version row.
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
    // The braces matter: with parentheses the statement would declare a variable called file
    // instead of opening the store.
    EXPECT_THROW(server::SqliteStore{file}, server::StoreError);
}

TEST(SqliteStore, RefusesAFileThatIsNoDatabase) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(file) << std::string(4096, 'x');
    EXPECT_THROW(server::SqliteStore{file}, server::StoreError);
}

TEST(SqliteStore, ReadsDoNotWaitForAWriteInProgress) {
    TempDir dir;
    const auto file = dir.path() / "server.db";
    server::SqliteStore store(file);
    const std::int32_t id = store.CreatePlayer(100);
    ASSERT_TRUE(
        store.RecordWin({id, 1, 60.0, 20, 5, 15, 100, {}}, std::vector<server::PeriodKey>{{}}));

    // Another writer holds the strongest lock it can take; without write-ahead logging this
    // would shut every reader out.
    sql::Connection other(file);
    other.Execute("BEGIN EXCLUSIVE");
    // Stays uncommitted until the ROLLBACK, so the store must still read the old name.
    other.Execute("UPDATE players SET name = 'changing' WHERE id = ?", {std::int64_t{id}});

    EXPECT_TRUE(store.PlayerExists(id));
    const auto ranking = store.Ranking({}, 10);
    ASSERT_EQ(ranking.size(), 1u);
    EXPECT_EQ(ranking[0].name, "Player_" + std::to_string(id)) << "the committed state";
    EXPECT_EQ(store.BestResults(1, 7).size(), 1u);
    other.Execute("ROLLBACK");
}

// RankOf places from the order kept in memory; Ranking reads the table in SQL's order.
TEST(SqliteStore, EveryPlayersPlaceIsItsRowInTheRanking) {
    TempDir dir;
    server::SqliteStore store(dir.path() / "server.db");
    std::vector<std::int32_t> players;
    for (int i = 0; i < 40; ++i)
        players.push_back(store.CreatePlayer(0));
    const auto expectPlacesAgree = [&](const server::PeriodKey& key, const char* when) {
        // The limit is far above the 40 players, so no row is cut off and the counts below can
        // match.
        const auto ranking = store.Ranking(key, 1000);
        for (const server::RatingRow& row : ranking) {
            const auto own = store.RankOf(key, row.playerId);
            ASSERT_TRUE(own) << when << ", player " << row.playerId;
            EXPECT_EQ(own->place, row.place) << when << ", player " << row.playerId;
            EXPECT_EQ(own->points, row.points) << when;
            EXPECT_EQ(own->wins, row.wins) << when;
        }
        std::size_t placed = 0;
        for (std::int32_t id : players)
            placed += store.RankOf(key, id).has_value();
        // Catches a place given to a player the ranking leaves out, which the loop over its rows
        // cannot see.
        EXPECT_EQ(placed, ranking.size()) << when;
    };
    // Two days of wins with many ties in points and wins; the places are asked for on the first
    // day, so the second day's wins end a period the memory holds.
    const std::int64_t day = 86'400;
    for (std::int64_t at : {day * 100, day * 101}) {
        const server::PeriodKey today{server::Period::Day, at};
        const std::vector<server::PeriodKey> periods = {today, {}};
        for (int round = 0; round < 120; ++round) {
            // Steps of 7 reach each of the 40 players once in 40 rounds: 0, 7, 14, 21, 28, 35, 2
            // and so on. As 40 % 3 is 1, a player's three wins of a day bring 0, 1 and 2 chips in
            // some order, so all end the day level.
            const std::int32_t id = players[(round * 7) % players.size()];
            const std::int32_t chips = round % 3;
            ASSERT_TRUE(store.RecordWin(
                {id, 1, 60.0, 20, chips, server::PointsForWin(chips), at + round / 10, {}},
                periods));
            if (round % 40 == 0) expectPlacesAgree(today, "during the day");
        }
        expectPlacesAgree(today, "at the end of the day");
        expectPlacesAgree({}, "in total");
    }
}

}  // namespace
