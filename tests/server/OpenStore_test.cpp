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
             Case{"host=db.example dbname=game user=bg password=s3cret",
                  "host=db.example dbname=game user=bg password=***"},
             Case{"password = 'a b\\'c' host=/run/postgresql sslpassword=k",
                  "password = *** host=/run/postgresql sslpassword=***"},
         }) {
        EXPECT_EQ(server::ShownDatabase(c.db), c.shown) << c.db;
    }
    for (const char* db : {"postgresql://x/y", "host=db dbname=game", " dbname = game"})
        EXPECT_TRUE(server::IsPostgresUri(db)) << db;
    // A file may hold "=" in its name; only one of libpq's keywords in front makes a connection.
    for (const char* db : {"postgresql.db", "game=1.db", "host=db dbname='unclosed"})
        EXPECT_FALSE(server::IsPostgresUri(db)) << db;
}

}  // namespace
