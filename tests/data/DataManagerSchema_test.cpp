#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "data/DictTypes.h"
#include "data/GameStores.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "tests/data/StoreHarness.h"

namespace sql = platform::sql;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double StoredVersion(const std::filesystem::path& file) {
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    auto v = db.QueryValue("SELECT number FROM _db_info WHERE name = 'db_version'");
    if (auto* d = std::get_if<double>(&*v)) return *d;
    return static_cast<double>(std::get<std::int64_t>(*v));
}

// A metrics file as an older build left it at `version`: a column that is gone from `chips`, two
// that `GameStats` did not have yet, a `SavedGames` sharing no column with today's, a table no
// type declares, and the variables table with its sequence.
void WriteOldMetrics(const std::filesystem::path& file, double version) {
    sql::Connection db(file);
    db.ExecuteScript(R"(
        CREATE TABLE _db_info ( name TEXT, number INTEGER, text TEXT );
        CREATE TABLE chips (id INTEGER PRIMARY KEY, dict_chip_id INTEGER, colour TEXT);
        INSERT INTO chips VALUES (3, 7, 'red'), (9, 8, 'blue');
        CREATE TABLE GameStats (id INTEGER PRIMARY KEY, games INTEGER);
        INSERT INTO GameStats VALUES (1, 5);
        CREATE TABLE SavedGames (foo TEXT, bar TEXT);
        INSERT INTO SavedGames VALUES ('x', 'y');
        CREATE TABLE legacy (a TEXT);
        CREATE TABLE Variables ( id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, number INTEGER, text TEXT );
        INSERT INTO Variables (name, number, text) VALUES ('keys', 4, 'kept');
    )");
    db.Execute("INSERT INTO _db_info VALUES ('db_version', ?, NULL)", {version});
}

std::unique_ptr<StoreRun> StartMetrics(const std::filesystem::path& dir, std::int32_t version) {
    return StartStore([&](DataManager& s) {
        ConfigureMetricsStore(s, dir);
        s.dataBaseVersion = version;
    });
}

TEST(DataManagerSchema, FreshMetricsStoreGetsEveryTableAndVariable) {
    TempDir dir;
    auto run = StartMetrics(dir.path(), 1);
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();

    sql::Connection db(dir / kMetricsDatabaseFile, sql::OpenMode::ReadOnly);
    EXPECT_EQ(TableNames(db),
              (std::vector<std::string>{"GameStats", "SavedGames", "Variables", "_db_info",
                                        "avatars", "chips", "sqlite_sequence", "var_settings"}));
    const std::vector<std::pair<std::string, std::vector<std::string>>> columns = {
        {"var_settings", {"id", "name", "value"}},
        {"avatars", {"id", "dict_avatar_id"}},
        {"chips", {"id", "dict_chip_id"}},
        {"SavedGames", {"id", "game_type", "game_data"}},
        {"GameStats", {"id", "game_type_id", "games", "wins"}},
        {"Variables", {"id", "name", "number", "text"}},
    };
    for (const auto& [table, names] : columns) {
        EXPECT_EQ(ColumnNames(db, table), names) << table;
        if (table != "Variables") {
            EXPECT_EQ(db.QueryValue("SELECT count(*) FROM " + sql::QuoteIdentifier(table)),
                      sql::Value{std::int64_t{0}});
        }
    }
    std::set<std::string> declared, stored;
    for (const auto& v : MetricsVariablesDeclaration())
        declared.insert(v.name);
    for (const auto& v : db.Query<DataVariable>("SELECT * FROM Variables"))
        stored.insert(v.name);
    EXPECT_EQ(stored, declared);
    EXPECT_EQ(declared.size(), 35u);
    EXPECT_EQ(StoredVersion(dir / kMetricsDatabaseFile), 1.0);

    std::set<std::string> known;
    for (const auto& [name, table] : run->store->tables())
        known.insert(name);
    EXPECT_EQ(known, (std::set<std::string>{"GameStats", "SavedGames", "Variables", "avatars",
                                            "chips", "sqlite_sequence", "var_settings"}));
}

TEST(DataManagerSchema, RaisedVersionRebuildsTablesKeepingRowsAndIds) {
    TempDir dir;
    const auto file = dir / kMetricsDatabaseFile;
    WriteOldMetrics(file, 1);
    auto run = StartMetrics(dir.path(), 2);
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();

    sql::Connection db(file, sql::OpenMode::ReadOnly);
    EXPECT_EQ(StoredVersion(file), 2.0);
    EXPECT_EQ(ColumnNames(db, "chips"), (std::vector<std::string>{"id", "dict_chip_id"}));
    const auto chips = db.Query<MetricsTypes::chips>("SELECT * FROM chips ORDER BY id");
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].id, 3);
    EXPECT_EQ(chips[0].dict_chip_id, 7);
    EXPECT_EQ(chips[1].id, 9);

    const auto stats = db.Query<MetricsTypes::GameStats>("SELECT * FROM GameStats");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].games, 5);
    EXPECT_EQ(stats[0].wins, 0);  // new column: the field's default

    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM SavedGames"), sql::Value{std::int64_t{0}});
    const auto tables = TableNames(db);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "legacy"), 0);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "sqlite_sequence"), 1);
    EXPECT_EQ(run->store->GetVariable("keys").number, 4.0f);
    EXPECT_EQ(run->store->GetVariable("keys").text, "kept");

    // The cache was loaded from the rebuilt tables.
    const auto cached = run->store->GetTableData<MetricsTypes::chips>();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[1]->dict_chip_id, 8);
}

TEST(DataManagerSchema, MigrationRunsOnlyWhenTheTruncatedVersionDiffers) {
    struct Case {
        double stored;
        std::int32_t configured;
        bool migrates;
    };
    for (const Case c : {Case{1.0, 1, false}, Case{1.9, 1, false}, Case{2.0, 1, true},
                         Case{0.0, 1, true}, Case{-0.5, 0, false}}) {
        TempDir dir;
        const auto file = dir / kMetricsDatabaseFile;
        WriteOldMetrics(file, c.stored);
        auto run = StartMetrics(dir.path(), c.configured);
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        sql::Connection db(file, sql::OpenMode::ReadOnly);
        const auto tables = TableNames(db);
        const bool legacyLeft = std::count(tables.begin(), tables.end(), "legacy") == 1;
        EXPECT_EQ(legacyLeft, !c.migrates) << c.stored << " vs " << c.configured;
        EXPECT_EQ(ColumnNames(db, "chips").size(), c.migrates ? 2u : 3u);
        EXPECT_EQ(StoredVersion(file), c.migrates ? c.configured : c.stored);
    }
}

TEST(DataManagerSchema, FailedMigrationKeepsOldVersionAndEveryRow) {
    TempDir dir;
    const auto file = dir / kMetricsDatabaseFile;
    WriteOldMetrics(file, 1);
    // A row whose id the rebuilt table cannot take makes the copy fail after the rename.
    sql::Connection(file).ExecuteScript(R"(
        DROP TABLE chips;
        CREATE TABLE chips (id TEXT, dict_chip_id INTEGER, colour TEXT);
        INSERT INTO chips VALUES ('3', 7, 'red'), ('nine', 8, 'blue');
    )");

    for (int start = 0; start < 2; ++start) {
        auto run = StartMetrics(dir.path(), 2);
        ASSERT_EQ(run->errors.size(), 1u);
        EXPECT_NE(run->errors[0].find("datatype mismatch"), std::string::npos) << run->errors[0];
    }
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    EXPECT_EQ(StoredVersion(file), 1.0);
    EXPECT_EQ(ColumnNames(db, "chips"), (std::vector<std::string>{"id", "dict_chip_id", "colour"}));
    EXPECT_EQ(db.QueryValue("SELECT group_concat(colour) FROM chips"),
              sql::Value{std::string("red,blue")});
    const auto tables = TableNames(db);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "Old_chips"), 0);
}

TEST(DataManagerSchema, ReadOnlyStoreWritesNothing) {
    TempDir dir;
    const auto file = dir / "shipped.bytes";
    {
        sql::Connection db(file);
        db.ExecuteScript(R"(
            CREATE TABLE _db_info ( name TEXT, number INTEGER, text TEXT );
            INSERT INTO _db_info VALUES ('db_version', 1, NULL);
            CREATE TABLE chips (id INTEGER PRIMARY KEY, dict_chip_id INTEGER, colour TEXT);
            INSERT INTO chips VALUES (1, 1, 'white');
        )");
    }
    const std::string before = ReadAll(file);
    auto run = StartStore([&](DataManager& s) {
        s.dataTypesNamespace = "MetricsTypes";
        s.dataBaseVersion = 5;
        s.isReadOnly = true;
        s.enableDataCaching = true;
        s.dataVariablesDeclaration = {{"keys", 1.0f, std::nullopt}};
        s.databaseFile = file;
    });
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();
    DataManager& store = *run->store;

    auto row = store.GetRowData<MetricsTypes::chips>(1);
    const std::vector<std::pair<std::string, std::function<void()>>> writes = {
        {"Database is readable only",
         [&] { store.AddRowData(std::make_shared<MetricsTypes::chips>()); }},
        {"Database is readable only",
         [&] {
             store.AddTableData<MetricsTypes::chips>({std::make_shared<MetricsTypes::chips>()});
         }},
        {"Database is readable only", [&] { store.UpdateRowData(row); }},
        {"Database is readable only", [&] { store.UpdateTableData<MetricsTypes::chips>({row}); }},
        {"Database is readable only", [&] { store.DeleteRowData(*row); }},
        {"Database is readable only", [&] { store.DeleteRowData<MetricsTypes::chips>(1); }},
        {"Database is readable only", [&] { store.DeleteTableData<MetricsTypes::chips>({row}); }},
        {"Database is readable only",
         [&] { store.DeleteTableData<MetricsTypes::chips>(std::vector<std::int32_t>{1}); }},
        {"Table Variables is not detected", [&] { store.GetVariable("keys"); }},
        {"Table Variables is not detected", [&] { store.SetVariable("keys", 2); }},
        {"Table Variables is not detected",
         [&] { store.SetVariable(DataVariable("keys", 2, {})); }},
    };
    for (const auto& [message, write] : writes) {
        try {
            write();
            ADD_FAILURE() << "no failure, expected " << message;
        } catch (const DataManagerException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_EQ(store.GetTableData<MetricsTypes::chips>().size(), 1u);
    run.reset();
    EXPECT_EQ(ReadAll(file), before);
}

TEST(DataManagerSchema, MisconfiguredStoresFailWithTheirMessages) {
    auto run = StartStore([](DataManager&) {});
    ASSERT_EQ(run->errors.size(), 1u);
    EXPECT_NE(run->errors[0].find("Namespace of data types required"), std::string::npos);
    EXPECT_EQ(run->store->connection, nullptr);
    EXPECT_TRUE(run->store->tables().empty());

    TempDir dir;
    auto metrics = StartMetrics(dir.path(), 1);
    DataManager& store = *metrics->store;
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"Unknown data type 'nope'", [&] { store.CreateTable("nope"); }},
        {"Unknown data type 'levels'", [&] { store.CreateTable("levels"); }},
        // A type of another store's namespace, even with a table name this store has.
        {"Unknown data type 'avatars'", [&] { store.GetTableData<DictTypes::avatars>(); }},
    };
    for (const auto& [message, call] : calls) {
        try {
            call();
            ADD_FAILURE() << "no failure, expected " << message;
        } catch (const DataManagerException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(DataManagerSchema, UnreadablePlayerDatabaseIsKeptAsideAndReplaced) {
    TempDir dir;
    const auto file = dir / kMetricsDatabaseFile;
    const std::string junk(4096, '\x5a');
    std::ofstream(file, std::ios::binary) << junk;

    platform::log::Capture log;
    auto run = StartMetrics(dir.path(), 1);
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind("metrics.bytes.broken-", 0) == 0) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), junk);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));
    EXPECT_EQ(run->store->GetVariable("keys").number, 0.0f);
}

}  // namespace
