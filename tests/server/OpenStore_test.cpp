#include "server/OpenStore.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenStore, ShowsADatabaseWithoutItsPassword) {
    struct Case {
        const char* db;
        const char* shown;
    };
    for (const Case& c : {
             Case{"server.db", "server.db"},
             Case{"postgresql://bg@db.example:5432/game", "postgresql://bg@db.example:5432/game"},
             Case{"postgresql://bg:s3cr%40t@db.example/game",
                  "postgresql://bg:***@db.example/game"},
             Case{"postgres://bg:pw@[::1]:5432/game?sslmode=require",
                  "postgres://bg:***@[::1]:5432/game?sslmode=require"},
             Case{"postgresql:///game?user=bg&password=pw&host=/run/postgresql",
                  "postgresql:///game?user=bg&password=***&host=/run/postgresql"},
         }) {
        EXPECT_EQ(server::ShownDatabase(c.db), c.shown) << c.db;
    }
    EXPECT_TRUE(server::IsPostgresUri("postgresql://x/y"));
    EXPECT_FALSE(server::IsPostgresUri("postgresql.db"));
}

}  // namespace
