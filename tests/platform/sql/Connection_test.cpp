/*
 * Checks a C++ layer over SQLite: how it maps rows to record structs, builds statements from them,
 * reports errors, waits for locks and ends transactions. Each record struct lists its columns in
 * DescribeFields, and typed queries, table creation and writes go by that list. Tests that need no
 * file use an in-memory database; the others put theirs in a TempDir declared first, so it is
 * deleted after the connections have closed. Two tests fork while the parent has no connection
 * open, and a byte through a pipe says when the child has reached the state to test.
 */
#include "platform/sql/Connection.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sql = platform::sql;

namespace {

// Every kind of member the connection maps.
struct Sample : sql::Record {
    std::int32_t id = 0;
    // Not zero, so a field the query left alone can be told from one overwritten with 0.
    std::int64_t big = -1;
    float ratio = 0.5f;
    double precise = 0.25;
    bool flag = false;
    std::string label = "default";
    // Unlike label, which keeps its default on NULL, an optional field can hold the NULL itself as
    // an empty value.
    std::optional<std::string> note;

    static constexpr const char* kTableName = "Sample";
    // The order matters: the created table has its columns in this order, and a test compares them
    // one by one.
    static void DescribeFields(sql::FieldList<Sample>& f) {
        f.Add("id", &Sample::id)
            .Add("big", &Sample::big)
            .Add("ratio", &Sample::ratio)
            .Add("precise", &Sample::precise)
            .Add("flag", &Sample::flag)
            .Add("label", &Sample::label)
            .Add("note", &Sample::note);
    }
};

// Names SQL would misread if they were pasted into statements.
struct Awkward : sql::Record {
    std::int32_t id = 0;
    std::optional<std::string> desc;
    std::optional<std::string> quoted;

    // Pasted between plain quotes, the quote after "order" would end the name, the DROP would run
    // as a statement of its own, and the dashes would comment out the rest.
    static constexpr const char* kTableName = "order\"; DROP TABLE Sample; --";
    static void DescribeFields(sql::FieldList<Awkward>& f) {
        // "desc" is an SQL keyword, and the third column has quotes inside its name and differs
        // from its member's name.
        f.Add("id", &Awkward::id).Add("desc", &Awkward::desc).Add("say \"hi\"", &Awkward::quoted);
    }
};

// One row of SQLite's table information.
struct Info : sql::Record {
    // The table information has more columns than these three; those without a field are passed
    // over.
    std::string name, type;
    std::int32_t pk = 0;
    static constexpr const char* kTableName = "info";
    static void DescribeFields(sql::FieldList<Info>& f) {
        f.Add("name", &Info::name).Add("type", &Info::type).Add("pk", &Info::pk);
    }
};

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so it needs a writable string; path_ takes its own
        // copy before the pattern goes out of scope.
        std::string pattern = (std::filesystem::temp_directory_path() / "bg-sql-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(Connection, QueriesFillFieldsByColumnNameAndKeepDefaultsOtherwise) {
    sql::Connection db(":memory:");
    // The columns stand in another order than the fields, "extra" has no field, and big, precise
    // and flag have no column, so matching by position would fail here.
    db.Execute("CREATE TABLE t (extra TEXT, label TEXT, id INTEGER, note TEXT, ratio REAL)");
    db.Execute("INSERT INTO t VALUES ('x', 'first', 2, NULL, 1.5)");
    db.Execute("INSERT INTO t VALUES ('y', NULL, 1, 'n', 3)");

    const auto rows = db.Query<Sample>("SELECT * FROM t ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 2);
    EXPECT_EQ(rows[0].label, "first");
    EXPECT_FALSE(rows[0].note.has_value());
    EXPECT_FLOAT_EQ(rows[0].ratio, 1.5f);
    EXPECT_EQ(rows[0].big, -1);           // no column: default kept
    EXPECT_EQ(rows[1].label, "default");  // NULL: default kept
    EXPECT_EQ(rows[1].note, "n");
    EXPECT_FLOAT_EQ(rows[1].ratio, 3.0f);  // an integer read into a float

    EXPECT_FALSE(db.QueryFirst<Sample>("SELECT * FROM t WHERE id = ?", {std::int64_t{9}}));
    auto first = db.QueryFirst<Sample>("SELECT * FROM t WHERE id = ?", {std::int64_t{1}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->note, "n");
}

TEST(Connection, RecordsRoundTripThroughTheirOwnTable) {
    sql::Connection db(":memory:");
    db.CreateTable<Sample>();
    db.CreateTable<Sample>();  // already there: nothing happens

    Sample a;
    a.id = 1;
    // 2^40 does not fit in 32 bits, so a value narrowed on its way in or out would come back
    // changed.
    a.big = std::int64_t{1} << 40;
    // 0.1f is not exact, but widening a float to SQLite's 8-byte REAL and narrowing it again loses
    // nothing, so the test can compare with plain equality.
    a.ratio = 0.1f;
    a.precise = 1.0 / 3.0;
    a.flag = true;
    a.label = "a";
    a.note = "with 'quotes' and \"doubles\"";
    Sample b;
    b.id = 2;
    const Sample* both[] = {&a, &b};
    db.InsertAll(sql::RecordTypeOf<Sample>(), {both[0], both[1]});

    auto rows = db.Query<Sample>("SELECT * FROM Sample ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].big, a.big);
    EXPECT_EQ(rows[0].ratio, a.ratio);
    EXPECT_EQ(rows[0].precise, a.precise);
    EXPECT_TRUE(rows[0].flag);
    EXPECT_EQ(rows[0].note, a.note);
    EXPECT_FALSE(rows[1].note.has_value());

    a.label = "changed";
    // The emptied optional must be written as NULL; an update that skipped empty fields would
    // leave the old note in the row.
    a.note.reset();
    db.Update(a);
    db.Delete(b);
    rows = db.Query<Sample>("SELECT * FROM Sample");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "changed");
    EXPECT_FALSE(rows[0].note.has_value());
}

TEST(Connection, CreatedTablesFollowTheDeclarationWithIdAsKey) {
    sql::Connection db(":memory:");
    db.CreateTable<Sample>();
    const auto columns = db.Query<Info>("SELECT * FROM pragma_table_info('Sample')");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"id", "INTEGER"},   {"big", "BIGINT"}, {"ratio", "REAL"}, {"precise", "REAL"},
        {"flag", "INTEGER"}, {"label", "TEXT"}, {"note", "TEXT"}};
    ASSERT_EQ(columns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(columns[i].name, expected[i].first);
        EXPECT_EQ(columns[i].type, expected[i].second);
        // SQLite gives pk as the column's place in the primary key, counted from 1, and 0 for
        // columns outside it.
        EXPECT_EQ(columns[i].pk, i == 0 ? 1 : 0);
    }
}

TEST(Connection, NamesAreQuotedSoTheyCannotChangeAStatement) {
    sql::Connection db(":memory:");
    // Created first so that the DROP hidden in Awkward's table name would have something to drop;
    // the count from sqlite_master below shows that it is still there.
    db.CreateTable<Sample>();
    db.CreateTable<Awkward>();
    Awkward row;
    row.id = 1;
    row.desc = "d";
    row.quoted = "q";
    db.Insert(row);
    row.desc = "e";
    db.Update(row);

    const auto back =
        db.Query<Awkward>("SELECT * FROM " + sql::QuoteIdentifier(Awkward::kTableName));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].desc, "e");
    EXPECT_EQ(back[0].quoted, "q");
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM sqlite_master WHERE name = 'Sample'"),
              sql::Value{std::int64_t{1}});
    EXPECT_EQ(sql::QuoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST(Connection, SqliteFailuresArriveWithSqlitesMessage) {
    TempDir dir;
    sql::Connection db(":memory:");
    try {
        db.Execute("SELEC 1");
        FAIL();
    } catch (const sql::Error& e) {
        EXPECT_STREQ(e.what(), "near \"SELEC\": syntax error");
        EXPECT_EQ(e.primaryCode(), SQLITE_ERROR);
    }
    // SQLite itself reads an unbound parameter as NULL, so this error has to come from the
    // connection comparing the values given with the placeholders.
    EXPECT_THROW(db.Execute("SELECT ?", {}), sql::Error);  // a parameter left unbound

    const auto file = dir.path() / "ro.db";
    // The temporary connection closes at the end of this statement, leaving a file that the
    // read-only one can open.
    sql::Connection(file).Execute("CREATE TABLE t (x INTEGER)");
    sql::Connection readOnly(file, sql::OpenMode::ReadOnly);
    try {
        readOnly.Execute("INSERT INTO t VALUES (1)");
        FAIL();
    } catch (const sql::Error& e) {
        EXPECT_EQ(e.primaryCode(), SQLITE_READONLY);
        EXPECT_STREQ(e.what(), "attempt to write a readonly database");
    }

    const auto junk = dir.path() / "junk.db";
    // The file must not be empty, since SQLite takes an empty file for a new database. The
    // temporary stream closes here, so the text is on file before the open.
    std::ofstream(junk) << "this is not an SQLite database, just some words of text";
    try {
        // SQLite does not look at a file's header until it first reads it, so for the constructor
        // to throw, it must already read from the database.
        sql::Connection bad(junk);
        FAIL();
    } catch (const sql::Error& e) {
        EXPECT_EQ(e.primaryCode(), SQLITE_NOTADB);
    }
    // Opening read-only does not create a file that is not there.
    EXPECT_THROW(sql::Connection(dir.path() / "missing.db", sql::OpenMode::ReadOnly), sql::Error);
}

TEST(Connection, AWriteWaitsForALockAnotherProcessHoldsForAMoment) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "busy.db";
    { sql::Connection(file).Execute("CREATE TABLE t (v INTEGER)"); }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        (void)!write(ready[1], "x", 1);
        // The parent's insert starts during these 300 ms and can succeed only by waiting for the
        // COMMIT; giving up at the first busy answer would throw.
        usleep(300 * 1000);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // _exit runs no destructors, so the child's copy of dir does not delete the directory the
        // parent is still using.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 and fail
    // the assertion, instead of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    sql::Connection db(file);
    EXPECT_NO_THROW(db.Execute("INSERT INTO t VALUES (1)"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM t"), sql::Value{std::int64_t{1}});
}

// With the write-ahead log a commit does not wait for the disk, yet it is kept when the process
// is killed right after it, and once the connection closes the database file alone holds every
// commit (a copy of it without the log beside it is whole).
TEST(Connection, CommitsToTheWriteAheadLogSurviveAKillAndAreInTheFileOnceClosed) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "log.db";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sql::Connection db(file);
        // A small log: the checkpoints run while the commits go on.
        if (!db.UseWriteAheadLog(4)) _exit(1);
        db.Execute("CREATE TABLE t (v INTEGER)");
        for (int i = 0; i < 200; ++i)
            db.Execute("INSERT INTO t VALUES (?)", {std::int64_t{i}});
        (void)!write(ready[1], "x", 1);
        // The child stays here with its connection open, so no orderly close can finish the log
        // before the kill.
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // The byte came after the last insert returned, so all 200 commits were reported done before
    // the kill.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not use the log";

    {
        // Opening the file again has to recover whatever the killed process left in the log. The
        // enclosing block closes this connection before the copy is made.
        sql::Connection db(file);
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM t"), sql::Value{std::int64_t{200}});
        EXPECT_EQ(db.QueryValue("PRAGMA integrity_check"), sql::Value{std::string("ok")});
        ASSERT_TRUE(db.UseWriteAheadLog(4));
        for (int i = 0; i < 50; ++i)
            db.Execute("INSERT INTO t VALUES (?)", {std::int64_t{i}});
    }
    // Only the database file is copied, so the 200 rows of the child and the 50 added since must
    // all be in it: 250.
    const std::filesystem::path copy = dir.path() / "copy.db";
    std::filesystem::copy_file(file, copy);
    sql::Connection db(copy);
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM t"), sql::Value{std::int64_t{250}});
    EXPECT_EQ(db.QueryValue("PRAGMA integrity_check"), sql::Value{std::string("ok")});
}

// Another connection that commits between a transaction's read and its write, as the log's
// checkpoint thread does, waits for the transaction instead of making its write fail.
TEST(Connection, ATransactionThatReadsFirstCanStillWriteWhenAnotherConnectionCommits) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "log.db";
    sql::Connection db(file);
    ASSERT_TRUE(db.UseWriteAheadLog());
    db.Execute("CREATE TABLE t (v INTEGER)");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    {
        // The transaction must hold the write lock from its start. With only a read snapshot, the
        // other connection's commit would make that snapshot stale and the insert below would fail
        // as busy.
        sql::Transaction transaction(db);
        EXPECT_EQ(db.QueryValue("SELECT count(*) FROM t"), sql::Value{std::int64_t{0}});
        // Setting user_version is a small write that leaves t alone. This plain handle has no busy
        // timeout, so it reports the lock at once instead of waiting.
        EXPECT_EQ(sqlite3_exec(other, "PRAGMA user_version = 7", nullptr, nullptr, nullptr),
                  SQLITE_BUSY)
            << "the other writer waits its turn";
        EXPECT_NO_THROW(db.Execute("INSERT INTO t VALUES (1)"));
        transaction.Commit();
    }
    EXPECT_EQ(sqlite3_exec(other, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM t"), sql::Value{std::int64_t{1}});
}

TEST(Connection, TransactionLeftWithoutCommitUndoesItsWrites) {
    sql::Connection db(":memory:");
    db.Execute("CREATE TABLE t (x INTEGER)");
    {
        sql::Transaction transaction(db);
        db.Execute("INSERT INTO t VALUES (1)");
    }
    EXPECT_FALSE(db.InTransaction());
    {
        sql::Transaction transaction(db);
        db.Execute("INSERT INTO t VALUES (2)");
        transaction.Commit();
    }
    // One value checks both blocks: the 1 was rolled back when its transaction was destroyed, and
    // the 2 was kept.
    EXPECT_EQ(db.QueryValue("SELECT group_concat(x) FROM t"), sql::Value{std::string("2")});
}

TEST(Connection, NestedQueriesOfTheSameTextDoNotShareAStatement) {
    sql::Connection db(":memory:");
    db.Execute("CREATE TABLE t (id INTEGER, label TEXT)");
    db.Execute("INSERT INTO t VALUES (1, 'a'), (2, 'b')");
    std::vector<std::string> seen;
    for (const Sample& outer : db.Query<Sample>("SELECT * FROM t ORDER BY id")) {
        auto inner =
            db.QueryFirst<Sample>("SELECT * FROM t WHERE id = ?", {std::int64_t{outer.id}});
        seen.push_back(inner->label);
        // Same text as the query above with the other id: outer id 1 looks up 1 then 2, outer id 2
        // looks up 2 then 1, giving a, b, b, a. A statement that kept its old binding or position
        // would break this sequence.
        auto again =
            db.QueryFirst<Sample>("SELECT * FROM t WHERE id = ?", {std::int64_t{3 - outer.id}});
        seen.push_back(again->label);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "b", "a"}));
}

}  // namespace
