#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sql/Record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sql {

// An SQLite failure, carrying SQLite's own message and its (extended) result code.
class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }
    // The primary result code (SQLITE_NOTADB, SQLITE_READONLY ...), without the extended bits.
    int primaryCode() const { return code_ & 0xff; }

private:
    int code_;
};

// `name` as an SQL identifier in double quotes, with embedded quotes doubled, so a table or
// column name can never change what a statement does.
std::string QuoteIdentifier(std::string_view name);

enum class OpenMode {
    // Opens the file for reading and writing, creating it when missing.
    ReadWriteCreate,
    // Opens an existing file for reading only; every write fails in SQLite itself.
    ReadOnly,
};

// The thin record-mapping connection to one SQLite database. Statements take positional "?"
// parameters bound in order. Queries fill records by column name: columns without a field are
// ignored and fields without a column (or with NULL) keep their defaults. Every SQLite failure
// is thrown as Error with SQLite's message. Prepared statements are kept and reused per text.
class Connection {
public:
    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr int kBusyTimeoutMs = 3000;

    // ":memory:" opens a private in-memory database.
    explicit Connection(const std::filesystem::path& file,
                        OpenMode mode = OpenMode::ReadWriteCreate);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::filesystem::path& file() const { return file_; }
    OpenMode mode() const { return mode_; }

    // Runs one statement; any result rows are skipped.
    void Execute(std::string_view sql, const std::vector<Value>& params = {});
    // Runs a script of several statements without parameters (fixtures, build tools).
    void ExecuteScript(const std::string& sql);

    // Every result row as a new record of `type`, in SQLite's order.
    std::vector<std::shared_ptr<Record>> Query(const RecordType& type, std::string_view sql,
                                               const std::vector<Value>& params = {});
    template <RecordClass T>
    std::vector<T> Query(std::string_view sql, const std::vector<Value>& params = {}) {
        std::vector<T> rows;
        Fill(RecordTypeOf<T>(), sql, params, false,
             [&]() -> Record& { return rows.emplace_back(); });
        return rows;
    }
    // The first result row, or none when the query gives no row.
    template <RecordClass T>
    std::optional<T> QueryFirst(std::string_view sql, const std::vector<Value>& params = {}) {
        std::optional<T> row;
        Fill(RecordTypeOf<T>(), sql, params, true, [&]() -> Record& { return row.emplace(); });
        return row;
    }
    // The first column of the first row, or none when there is no row.
    std::optional<Value> QueryValue(std::string_view sql, const std::vector<Value>& params = {});

    // Inserts every field, `id` included, into the type's table.
    void Insert(const RecordType& type, const Record& record);
    // Inserts the records in order with one prepared statement.
    void InsertAll(const RecordType& type, const std::vector<const Record*>& records);
    // Sets every non-key column of the row whose id is the record's id.
    void Update(const RecordType& type, const Record& record);
    // Deletes the row whose id is the record's id.
    void Delete(const RecordType& type, const Record& record);
    // Creates the type's table if it does not exist: one column per field in declaration order,
    // `id` the primary key.
    void CreateTable(const RecordType& type);

    template <RecordClass T>
    void Insert(const T& record) {
        Insert(RecordTypeOf<T>(), record);
    }
    template <RecordClass T>
    void Update(const T& record) {
        Update(RecordTypeOf<T>(), record);
    }
    template <RecordClass T>
    void Delete(const T& record) {
        Delete(RecordTypeOf<T>(), record);
    }
    template <RecordClass T>
    void CreateTable() {
        CreateTable(RecordTypeOf<T>());
    }

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Commits go to a log beside the file and return without waiting for the disk; a thread of
    // the connection's own copies the log into the file, waiting for the disk there, once the
    // log holds `checkpointPages` pages. A commit then survives the process being killed at any
    // moment (the log is read back at the next open) but not always a power cut, which can
    // take the last commits, never the file's consistency. False, the file left in its old
    // journal mode with every commit synced, where the file system cannot share the log's
    // index (a network drive). The log stays under some 2 MB of 4 KB pages: one as large as
    // the free space of a small disk left every later write refused (measured on 4 MB).
    bool UseWriteAheadLog(int checkpointPages = 512);
    // After a commit the disk refused (it is full): the log copied into the file and started
    // again is written from its beginning, in space it already has, and cut back. Asks the
    // log's thread for that at once instead of at its next round; nothing without a log.
    void CheckpointSoon();
    // Closing leaves the write-ahead log as it is instead of copying it into the file: for a
    // file found damaged, which the copy would mend with zeros past a cut end.
    void LeaveLogOnClose();
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;
    sqlite3* handle() const { return db_; }

private:
    class Stmt;
    class Checkpointer;
    Stmt Prepare(std::string_view sql);
    void Fill(const RecordType& type, std::string_view sql, const std::vector<Value>& params,
              bool firstOnly, const std::function<Record&()>& next);
    [[noreturn]] void Throw(int code) const;
    void Close();

    std::filesystem::path file_;
    OpenMode mode_;
    sqlite3* db_ = nullptr;
    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool busy = false;
    };
    std::unordered_map<std::string, CachedStatement> statements_;
    std::unique_ptr<Checkpointer> checkpointer_;
};

// Begins a transaction and rolls it back when left without Commit, so a failure part-way
// through a group of writes leaves none of them.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& connection_;
    bool open_ = true;
};

}  // namespace platform::sql
