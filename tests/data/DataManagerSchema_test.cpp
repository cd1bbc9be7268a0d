/*
 * Starts real metrics stores on SQLite files in temporary folders and checks what start-up does to
 * the schema: creating tables, migrating older versions, refusing writes, and setting damaged or
 * unusable files aside. A test first shapes the file through a raw connection or a finished store
 * run, then starts the store on it. What the store did is read back both through its own calls and
 * through a separate read-only connection, so that a stale cache cannot hide what is on disk.
 * Order matters: whatever wrote the file has to be closed before its bytes are compared,
 * overwritten or cut.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "data/DictTypes.h"
#include "data/GameStores.h"
#include "data/MetricsTypes.h"
#include "platform/core/Log.h"
#include "tests/data/StoreHarness.h"

namespace sql = platform::sql;

namespace {

// Binary mode keeps the bytes as they are on disk, with no newline translation, so two results can
// be compared as whole file contents.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The column `number` has INTEGER affinity, so SQLite stores a whole value such as 2.0 as the
// integer 2 and keeps 1.9 as a real. Both kinds can therefore come back and are widened to double.
// A NULL in the column would make `std::get` throw.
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
    // The default open mode creates the file when it is missing, which lets the tests call this on
    // an empty folder.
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
    // Bound as a double so that a test can store fractional versions such as 1.9 or -0.5.
    db.Execute("INSERT INTO _db_info VALUES ('db_version', ?, NULL)", {version});
}

// The version is set after `ConfigureMetricsStore`, so the test's number replaces whatever that
// call may have put there.
std::unique_ptr<StoreRun> StartMetrics(const std::filesystem::path& dir, std::int32_t version) {
    return StartStore([&](DataManager& s) {
        ConfigureMetricsStore(s, dir);
        s.dataBaseVersion = version;
    });
}

TEST(DataManagerSchema, FreshMetricsStoreGetsEveryTableAndVariable) {
    TempDir dir;
    auto run = StartMetrics(dir.path(), 1);
    // googletest evaluates the streamed part only when the assertion fails, so `front()` is not
    // called on an empty list.
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();

    sql::Connection db(dir / kMetricsDatabaseFile, sql::OpenMode::ReadOnly);
    // The expected names are in byte order: capitals, then the underscore, then small letters.
    // SQLite makes `sqlite_sequence` by itself as soon as a table uses AUTOINCREMENT, so it
    // belongs in the list although no type declares it.
    EXPECT_EQ(TableNames(db), (std::vector<std::string>{"GameStats", "MatchRecords", "SavedGames",
                                                        "Variables", "_db_info", "avatars", "chips",
                                                        "sqlite_sequence", "var_settings"}));
    const std::vector<std::pair<std::string, std::vector<std::string>>> columns = {
        {"var_settings", {"id", "name", "value"}},
        {"avatars", {"id", "dict_avatar_id"}},
        {"chips", {"id", "dict_chip_id"}},
        {"SavedGames", {"id", "game_type", "game_data"}},
        {"GameStats", {"id", "game_type_id", "games", "wins"}},
        {"MatchRecords",
         {"id", "uid", "started", "game_type", "opponent", "result", "turns", "record",
          "analysis"}},
        {"Variables", {"id", "name", "number", "text"}},
    };
    for (const auto& [table, names] : columns) {
        EXPECT_EQ(ColumnNames(db, table), names) << table;
        // `Variables` is filled with the declared variables at start, so it is the one table here
        // that is not expected to be empty.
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
    // The set swallows duplicates, so a name declared twice makes it smaller than the declaration
    // it was built from.
    EXPECT_EQ(declared.size(), MetricsVariablesDeclaration().size()) << "a name declared twice";
    EXPECT_EQ(StoredVersion(dir / kMetricsDatabaseFile), 1.0);

    std::set<std::string> known;
    for (const auto& [name, table] : run->store->tables())
        known.insert(name);
    // The store's own list leaves out `_db_info`, which is in the file, but does include
    // `sqlite_sequence`.
    EXPECT_EQ(known,
              (std::set<std::string>{"GameStats", "MatchRecords", "SavedGames", "Variables",
                                     "avatars", "chips", "sqlite_sequence", "var_settings"}));
}

TEST(DataManagerSchema, RaisedVersionRebuildsTablesKeepingRowsAndIds) {
    TempDir dir;
    const auto file = dir / kMetricsDatabaseFile;
    // Stored version 1 against configured version 2 is what triggers the rebuild.
    WriteOldMetrics(file, 1);
    auto run = StartMetrics(dir.path(), 2);
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();

    sql::Connection db(file, sql::OpenMode::ReadOnly);
    EXPECT_EQ(StoredVersion(file), 2.0);
    EXPECT_EQ(ColumnNames(db, "chips"), (std::vector<std::string>{"id", "dict_chip_id"}));
    const auto chips = db.Query<MetricsTypes::chips>("SELECT * FROM chips ORDER BY id");
    // The ids 3 and 9 have a gap on purpose: a copy that let SQLite number the rows again would
    // give other ids.
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].id, 3);
    EXPECT_EQ(chips[0].dict_chip_id, 7);
    EXPECT_EQ(chips[1].id, 9);

    const auto stats = db.Query<MetricsTypes::GameStats>("SELECT * FROM GameStats");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].games, 5);
    EXPECT_EQ(stats[0].wins, 0);  // new column: the field's default

    // The old `SavedGames` had only `foo` and `bar`, neither of which exists today, so nothing of
    // its row can be carried over and the new table starts empty.
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM SavedGames"), sql::Value{std::int64_t{0}});
    const auto tables = TableNames(db);
    // A table that no type declares is dropped by the rebuild, while SQLite's own
    // `sqlite_sequence` has to survive it.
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
    // The stored version loses its fraction before it is compared: 1.9 becomes 1 and matches 1.
    // The cut goes towards zero, so -0.5 becomes 0 and matches 0, where rounding down would give
    // -1 and start a migration. Of these cases just 0.0 against 1 is lower than the configured
    // version and migrates.
    struct Case {
        double stored;
        std::int32_t configured;
        bool migrates;
    };
    // A newer version's store is never migrated down.
    for (const Case c : {Case{1.0, 1, false}, Case{1.9, 1, false}, Case{2.0, 1, false},
                         Case{0.0, 1, true}, Case{-0.5, 0, false}}) {
        TempDir dir;
        const auto file = dir / kMetricsDatabaseFile;
        WriteOldMetrics(file, c.stored);
        auto run = StartMetrics(dir.path(), c.configured);
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        sql::Connection db(file, sql::OpenMode::ReadOnly);
        const auto tables = TableNames(db);
        // The undeclared table serves as the marker: a rebuild drops it, so finding it means that
        // the schema was left alone.
        const bool legacyLeft = std::count(tables.begin(), tables.end(), "legacy") == 1;
        EXPECT_EQ(legacyLeft, !c.migrates) << c.stored << " vs " << c.configured;
        // Three columns are the old `id`, `dict_chip_id` and `colour`; the rebuild leaves out
        // `colour`.
        EXPECT_EQ(ColumnNames(db, "chips").size(), c.migrates ? 2u : 3u);
        // Without a migration the exact stored number must remain, fraction included: 1.9 is not
        // tidied to 1.
        EXPECT_EQ(StoredVersion(file), c.migrates ? c.configured : c.stored);
    }
}

TEST(DataManagerSchema, FailedMigrationKeepsOldVersionAndEveryRow) {
    TempDir dir;
    const auto file = dir / kMetricsDatabaseFile;
    // The script that follows gives `chips` a TEXT id. The text '3' converts to an integer key,
    // but 'nine' cannot, and SQLite answers with "datatype mismatch" after the first row was
    // already accepted, so the failure comes in the middle of the copy.
    WriteOldMetrics(file, 1);
    // A row whose id the rebuilt table cannot take makes the copy fail after the rename.
    sql::Connection(file).ExecuteScript(R"(
        DROP TABLE chips;
        CREATE TABLE chips (id TEXT, dict_chip_id INTEGER, colour TEXT);
        INSERT INTO chips VALUES ('3', 7, 'red'), ('nine', 8, 'blue');
    )");

    // The second start must meet the same old file and fail in the same way. If the first failure
    // had left a renamed table or a raised version behind, the second would end differently.
    for (int start = 0; start < 2; ++start) {
        auto run = StartMetrics(dir.path(), 2);
        ASSERT_EQ(run->errors.size(), 1u);
        EXPECT_NE(run->errors[0].find("datatype mismatch"), std::string::npos) << run->errors[0];
    }
    sql::Connection db(file, sql::OpenMode::ReadOnly);
    EXPECT_EQ(StoredVersion(file), 1.0);
    EXPECT_EQ(ColumnNames(db, "chips"), (std::vector<std::string>{"id", "dict_chip_id", "colour"}));
    // Both rows are back with the column that the new layout lacks, so the original table was
    // restored and not rebuilt from the copy.
    EXPECT_EQ(db.QueryValue("SELECT group_concat(colour) FROM chips"),
              sql::Value{std::string("red,blue")});
    // `Old_chips` must not remain: the rename has to be undone together with the copy.
    const auto tables = TableNames(db);
    EXPECT_EQ(std::count(tables.begin(), tables.end(), "Old_chips"), 0);
}

TEST(DataManagerSchema, ReadOnlyStoreWritesNothing) {
    TempDir dir;
    const auto file = dir / "shipped.bytes";
    {
        // The inner scope closes this connection before the file's bytes are taken as the
        // reference.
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
        // Version 5 is above the stored 1 and would call for a migration in a writable store. Here
        // the old layout has to stay, `colour` included.
        s.dataBaseVersion = 5;
        s.isReadOnly = true;
        s.enableDataCaching = true;
        // A variable is declared although the file has no `Variables` table. Since a read-only
        // store cannot create it, the variable calls below report the missing table, even
        // `GetVariable`, which writes nothing.
        s.dataVariablesDeclaration = {{"keys", 1.0f, std::nullopt}};
        s.databaseFile = file;
    });
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();
    DataManager& store = *run->store;

    // Read before the refused calls, so that updates and deletes get a record with a real id and
    // fail for being writes, not for lacking an id.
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
            // `ADD_FAILURE` lets the loop go on, so one call that wrongly succeeds does not hide
            // the results of the others.
            ADD_FAILURE() << "no failure, expected " << message;
        } catch (const DataManagerException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // The refused adds and deletes must not have touched the cache either: it still holds the one
    // shipped row.
    EXPECT_EQ(store.GetTableData<MetricsTypes::chips>().size(), 1u);
    // Closes the store before the comparison, so that anything written while closing would show
    // too. `store` refers into `run` and must not be used after this.
    run.reset();
    EXPECT_EQ(ReadAll(file), before);
}

TEST(DataManagerSchema, MisconfiguredStoresFailWithTheirMessages) {
    // With nothing configured, start-up reports the missing namespace and stops before it opens a
    // connection or lists a table.
    auto run = StartStore([](DataManager&) {});
    ASSERT_EQ(run->errors.size(), 1u);
    EXPECT_NE(run->errors[0].find("Namespace of data types required"), std::string::npos);
    EXPECT_EQ(run->store->connection, nullptr);
    EXPECT_TRUE(run->store->tables().empty());

    TempDir dir;
    auto metrics = StartMetrics(dir.path(), 1);
    DataManager& store = *metrics->store;
    // An unknown type is reported when the call is made, so this needs a store that started well.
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
    // The content lacks the header that an SQLite file begins with, so it cannot be opened as a
    // database at all.
    const std::string junk(4096, '\x5a');
    std::ofstream(file, std::ios::binary) << junk;

    // Has to exist before the store starts, because the messages are logged during start-up.
    platform::log::Capture log;
    auto run = StartMetrics(dir.path(), 1);
    ASSERT_TRUE(run->errors.empty()) << run->errors.front();

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        // `rfind` with position 0 can match just at the beginning, which makes it a prefix test.
        if (entry.path().filename().string().rfind("metrics.bytes.broken-", 0) == 0) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    // The file set aside must hold the player's bytes unchanged, while the store goes on with a
    // new file at the old path.
    EXPECT_EQ(ReadAll(aside[0]), junk);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));
    EXPECT_EQ(run->store->GetVariable("keys").number, 0.0f);
}

// A player's store with something in every table the game fills, as the game writes it.
void WritePlayedMetrics(const std::filesystem::path& dir) {
    // The run ends with the function, which closes the store, so callers may damage the file as
    // soon as it returns.
    auto run = StartMetrics(dir, 1);
    DataManager& m = *run->store;
    m.SetVariable("wins", 5);
    m.SetVariable("keys", 3);
    m.SetVariable("username", std::string("ana"));
    // The wins per variant, 2 and 3, add up to the variable `wins`, 5. The damage test relies on
    // the two agreeing.
    for (auto [type, games, wins] : {std::tuple{1, 5, 2}, std::tuple{2, 4, 3}}) {
        auto row = std::make_shared<MetricsTypes::GameStats>();
        row->game_type_id = type;
        row->games = games;
        row->wins = wins;
        m.AddRowData(row);
    }
    auto saved = std::make_shared<MetricsTypes::SavedGames>();
    saved->game_type = 2;
    // Small enough to fit on one 4096-byte page, so the saved game lies wholly on its table's root
    // page and is lost when that page is overwritten.
    saved->game_data = std::string(2000, 'x');
    m.AddRowData(saved);
    for (int dict : {1, 2}) {
        auto chip = std::make_shared<MetricsTypes::chips>();
        chip->dict_chip_id = dict;
        m.AddRowData(chip);
    }
}

std::vector<std::filesystem::path> KeptAside(const TempDir& dir) {
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        auto endsWith = [&](const std::string& end) {
            // The size check comes first because subtracting a longer suffix from a shorter name
            // would wrap around.
            return name.size() > end.size() &&
                   name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        // The journal and the log kept beside it belong to the copy.
        if (name.rfind("metrics.bytes.broken-", 0) == 0 && !endsWith("-journal") &&
            !endsWith("-wal") && !endsWith("-shm")) {
            aside.push_back(entry.path());
        }
    }
    return aside;
}

// Asks the store's own connection. The result must be an integer: `sum` over no rows gives NULL
// and `std::get` would throw, which is why one query below wraps it in `coalesce`.
std::int64_t Count(DataManager& store, const std::string& query) {
    return std::get<std::int64_t>(*store.connection->QueryValue(query));
}

TEST(DataManagerSchema, DamageAnywhereIsFoundAtStartAndTheReadableRowsAreKept) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        bool keptAside;
        // What sits on the damaged part is lost whole; nothing comes back with wrong values.
        bool statsKept;
        bool savedGameKept;
    };
    // The root page comes from the file's own schema, so the test does not depend on the order in
    // which tables were created. The connection closes on return, before the page is overwritten.
    auto pageOf = [](const std::filesystem::path& file, const char* table) {
        sql::Connection db(file, sql::OpenMode::ReadOnly);
        return std::get<std::int64_t>(
            *db.QueryValue("SELECT rootpage FROM sqlite_master WHERE name = ?", {table}));
    };
    const Case cases[] = {
        {"random bytes over the saved games' page",
         [&](const std::filesystem::path& file) {
             const std::int64_t page = pageOf(file, "SavedGames");
             // A fixed seed gives the same noise on each run, so a failure can be repeated.
             std::mt19937 rng(3);
             std::string noise(4096, '\0');
             for (char& c : noise)
                 c = static_cast<char>(rng());
             // Opening for both reading and writing keeps the existing content; writing alone
             // would empty the file first.
             std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
             // SQLite numbers pages from 1, so page 1 starts at byte 0 and page 5 at 4 * 4096 =
             // 16384.
             out.seekp((page - 1) * 4096);
             out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
         },
         true, true, false},
        {"a file cut by one byte",
         [](const std::filesystem::path& file) {
             // The last page is now incomplete, so the file counts as damaged, yet all its rows
             // are still expected back.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
         },
         true, true, true},
        {"GameStats without id and SavedGames dropped",
         [](const std::filesystem::path& file) {
             // The result is a sound SQLite file whose schema is wrong. It is therefore repaired
             // in place, not set aside, and the `GameStats` rows need new ids.
             sql::Connection db(file);
             db.ExecuteScript(R"(
                 CREATE TABLE g (game_type_id INTEGER, games INTEGER, wins INTEGER);
                 INSERT INTO g SELECT game_type_id, games, wins FROM GameStats;
                 DROP TABLE GameStats;
                 ALTER TABLE g RENAME TO GameStats;
                 DROP TABLE SavedGames;
             )");
         },
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WritePlayedMetrics(dir.path());
        c.damage(dir / kMetricsDatabaseFile);

        platform::log::Capture log;
        auto run = StartMetrics(dir.path(), 1);
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        DataManager& m = *run->store;
        EXPECT_EQ(KeptAside(dir).size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            // Adds one for each line that contains the phrase; a message repeated or split over
            // several lines would change the count.
            int lines = 0;
            for (const std::string& line : log.Lines())
                lines += line.find("kept it as") != std::string::npos;
            EXPECT_EQ(lines, 1) << "one line says what was kept and what was lost";
        }
        sql::Connection check(dir / kMetricsDatabaseFile, sql::OpenMode::ReadOnly);
        // `integrity_check` answers with the single row "ok" when it finds nothing, so the
        // repaired file itself is sound, not just the rows that were read.
        EXPECT_EQ(check.QueryValue("PRAGMA integrity_check"), sql::Value{std::string("ok")});
        EXPECT_EQ(ColumnNames(check, "GameStats"),
                  (std::vector<std::string>{"id", "game_type_id", "games", "wins"}));
        // No win is lost, and the total and the variants' counts agree.
        EXPECT_EQ(m.GetVariable("wins").number, 5.0f);
        EXPECT_EQ(Count(m, "SELECT coalesce(sum(wins), 0) FROM GameStats"), 5);
        EXPECT_EQ(m.GetVariable("keys").number, 3.0f);
        EXPECT_EQ(m.GetVariable("username").text, "ana");
        if (c.statsKept) {
            EXPECT_EQ(Count(m, "SELECT sum(wins) FROM GameStats"), 5);
            EXPECT_EQ(Count(m, "SELECT sum(games) FROM GameStats WHERE game_type_id = 2"), 4);
        }
        // Wins whose variant was lost are counted under one.
        EXPECT_EQ(m.GetTableData<MetricsTypes::GameStats>().size(), c.statsKept ? 2u : 1u);
        // The player is told once what was kept and where the damaged copy lies.
        const auto notice = m.TakeSalvageNotice();
        EXPECT_EQ(notice.has_value(), c.keptAside);
        // `EXPECT` does not stop the test, so the list is checked again before its first entry is
        // used.
        if (notice && !KeptAside(dir).empty()) {
            EXPECT_EQ(notice->aside, KeptAside(dir)[0]);
            EXPECT_NE(notice->kept.find("Variables"), std::string::npos) << notice->kept;
        }
        // Taking the notice also clears it, so a second call finds nothing, whether or not there
        // was a first one.
        EXPECT_FALSE(m.TakeSalvageNotice());
        // A table gone from a whole file is made again only once the file is copied aside.
        std::size_t copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("metrics.bytes.before-repair-", 0) != 0) continue;
            ++copies;
            sql::Connection copy(entry.path(), sql::OpenMode::ReadOnly);
            // The copy must show the state before the repair: `SavedGames` is still missing from
            // it, while `GameStats` is there.
            EXPECT_THAT(TableNames(copy), ::testing::Not(::testing::Contains("SavedGames")));
            EXPECT_THAT(TableNames(copy), ::testing::Contains("GameStats"));
        }
        // Exactly one of the two kinds of copy is made: a `broken` file for damaged bytes, or a
        // `before-repair` copy for a sound file with a wrong schema.
        EXPECT_EQ(copies, c.keptAside ? 0u : 1u);
        EXPECT_EQ(m.GetTableData<MetricsTypes::chips>().size(), 2u);
        EXPECT_EQ(m.GetTableData<MetricsTypes::SavedGames>().size(), c.savedGameKept ? 1u : 0u);
        // The store takes new rows in every table.
        auto saved = std::make_shared<MetricsTypes::SavedGames>();
        saved->game_type = 1;
        EXPECT_NO_THROW(m.AddRowData(saved));
    }
}

TEST(DataManagerSchema, AProfileThatCannotBeUsedIsLeftAloneAndTheRunKeepsNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& dir)> make;
        std::string says;
    };
    const Case cases[] = {
        {"a folder in the profile's place",
         [](const std::filesystem::path& dir) {
             // Makes a folder under the database's own name, with another inside it, so it is not
             // empty.
             std::filesystem::create_directories(dir / kMetricsDatabaseFile / "inside");
         },
         "is a folder"},
        {"a profile of a newer version",
         [](const std::filesystem::path& dir) {
             // The run is a temporary that ends with this statement, so the store is closed before
             // the next line opens the file.
             StartMetrics(dir, 1)->store->SetVariable("wins", 9);
             sql::Connection db(dir / kMetricsDatabaseFile);
             // Raises the version behind the store's back, so the file is sound and differs from a
             // usable profile in this number alone.
             db.Execute("UPDATE _db_info SET number = 3 WHERE name = 'db_version'");
         },
         "was made by a newer version of the game (store 3, this one knows 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir.path());
        // Stays empty for the folder case, where there are no bytes to compare; the check at the
        // end is skipped for it.
        const auto before = std::filesystem::is_regular_file(dir / kMetricsDatabaseFile)
                                ? ReadAll(dir / kMetricsDatabaseFile)
                                : std::string();
        auto run = StartMetrics(dir.path(), 1);
        ASSERT_TRUE(run->errors.empty()) << run->errors.front();
        DataManager& m = *run->store;
        EXPECT_NE(m.notSavingReason().find(c.says), std::string::npos) << m.notSavingReason();
        EXPECT_NE(m.notSavingReason().find((dir / kMetricsDatabaseFile).string()),
                  std::string::npos)
            << "it says where";
        // The run plays on: every variable and table is there, from nothing.
        EXPECT_EQ(m.GetVariable("wins").number, 0.0f);
        // Changes are accepted during the run although they are not kept. The byte comparison
        // below shows that they did not reach the profile.
        m.SetVariable("wins", 1);
        EXPECT_NO_THROW(m.AddRowData(std::make_shared<MetricsTypes::GameStats>()));
        // The store has to be closed first, so that a write made on closing would be caught as
        // well.
        run.reset();
        if (!before.empty()) {
            EXPECT_EQ(ReadAll(dir / kMetricsDatabaseFile), before);
        }
        // The profile was not moved away either: setting a file aside is for damage, not for a
        // version the game does not know.
        EXPECT_TRUE(KeptAside(dir).empty());
    }
}

}  // namespace
