#include "platform/sql/Connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace platform::sql {

// The name a"b comes out as "a""b", which SQLite reads back as a"b.
std::string QuoteIdentifier(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// A prepared statement borrowed from the connection's cache (or made for one use when the cached
// one is busy, as in a nested query of the same text). Reset and unbound when given back, so a
// failure never leaves a statement holding a read lock.
class Connection::Stmt {
public:
    // `busy` points at the flag of the cache entry that holds `stmt`; null means this object owns
    // the statement and must finalize it.
    Stmt(const Connection& owner, sqlite3_stmt* stmt, bool* busy)
        : owner_(owner), stmt_(stmt), busy_(busy) {}
    // Leaves the source without a statement, so its destructor does nothing and the statement is
    // given back just once.
    Stmt(Stmt&& other) noexcept
        : owner_(other.owner_), stmt_(std::exchange(other.stmt_, nullptr)), busy_(other.busy_) {}
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() {
        if (!stmt_) return;
        if (busy_) {
            // The reset alone would keep the bindings, and Bind gives SQLite bare pointers into
            // the caller's strings, which a cached statement outlives.
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
            *busy_ = false;
        } else {
            sqlite3_finalize(stmt_);
        }
    }

    sqlite3_stmt* get() const { return stmt_; }

    void Bind(const std::vector<Value>& params) {
        // SQLite treats an unbound parameter as NULL, so a list that is too short would otherwise
        // run with wrong values instead of failing.
        const int expected = sqlite3_bind_parameter_count(stmt_);
        if (expected != static_cast<int>(params.size())) {
            throw Error(SQLITE_RANGE, "Statement takes " + std::to_string(expected) +
                                          " parameters, " + std::to_string(params.size()) +
                                          " given: " + sqlite3_sql(stmt_));
        }
        // SQLite numbers parameters from 1: params[0] goes to index 1.
        for (int i = 0; i < expected; ++i) {
            const Value& v = params[static_cast<std::size_t>(i)];
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&v)) {
                rc = sqlite3_bind_int64(stmt_, i + 1, *n);
            } else if (const auto* d = std::get_if<double>(&v)) {
                rc = sqlite3_bind_double(stmt_, i + 1, *d);
            } else if (const auto* s = std::get_if<std::string>(&v)) {
                // The parameters outlive every step of the statement.
                rc = sqlite3_bind_text(stmt_, i + 1, s->data(), static_cast<int>(s->size()),
                                       SQLITE_STATIC);
            } else {
                rc = sqlite3_bind_null(stmt_, i + 1);
            }
            if (rc != SQLITE_OK) owner_.Throw(rc);
        }
    }

    // True while a row is available.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        owner_.Throw(rc);
    }

private:
    const Connection& owner_;
    sqlite3_stmt* stmt_;
    bool* busy_;
};

namespace {

// Statements kept per connection before the cache starts over; the game uses a few dozen.
constexpr std::size_t kMaxCachedStatements = 256;

Value ReadColumn(sqlite3_stmt* stmt, int column, ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
        case ColumnType::BigInteger:
            return std::int64_t{sqlite3_column_int64(stmt, column)};
        case ColumnType::Real:
            return sqlite3_column_double(stmt, column);
        case ColumnType::Text:
            break;
    }
    // The text is fetched before its byte count because the fetch may convert the value and change
    // its size. Using the count keeps text with embedded zero bytes whole.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// INTEGER and BIGINT store values alike, but in SQLite just INTEGER PRIMARY KEY makes the key an
// alias of the rowid; a BIGINT key gets an index of its own.
const char* SqlType(ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
            return "INTEGER";
        case ColumnType::BigInteger:
            return "BIGINT";
        case ColumnType::Real:
            return "REAL";
        case ColumnType::Text:
            break;
    }
    return "TEXT";
}

// Update and Delete find their row by id, so a type without that field is refused before any SQL
// is built.
const Field& RequireId(const RecordType& type) {
    if (const Field* id = type.IdField()) return *id;
    throw Error(SQLITE_MISUSE, "Record type '" + type.name() + "' has no field 'id'");
}

}  // namespace

// Copies the write-ahead log into the database file on a thread of its own, through a
// connection of its own: a checkpoint waits for the disk twice (the log, then the file), which
// the thread that commits, a frame's, must never do. Passive: it never holds up a writer, and
// what a writer appends meanwhile waits for the next round.
class Connection::Checkpointer {
public:
    Checkpointer(const std::filesystem::path& file, int pages) : pages_(pages) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
            return;
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // The syncs of a checkpoint: the log before it is copied, the file after.
        sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        // A log started again is cut back to this much at once: a few pages stay between runs.
        sqlite3_exec(db_, "PRAGMA journal_size_limit = 65536", nullptr, nullptr, nullptr);
        thread_ = std::thread([this] { Run(); });
    }
    // Copies the whole log into the file, so that the file alone holds everything, and starts
    // the log again for the next open to add to.
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        sqlite3_close(db_);
    }
    bool ok() const { return db_ != nullptr; }

    // Called by SQLite after each commit with the pages now in the log.
    static int OnCommit(void* self, sqlite3*, const char*, int pages) {
        auto* c = static_cast<Checkpointer*>(self);
        if (pages >= c->pages_) c->Wake();
        return SQLITE_OK;
    }
    void Wake() {
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_ || stop_; });
            const bool last = stop_;
            wanted_ = false;
            lock.unlock();
            int log = 0, copied = 0;
            if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied) ==
                    SQLITE_OK &&
                log > 0 && copied == log)
                StartLogAgain();
            if (last) return;
            lock.lock();
        }
    }

    // Once the whole log is in the file, the next commit writes the log from its start again,
    // and the first commit of a log waits for its header to reach the disk. Made here with a
    // write that changes nothing, it waits on this thread. Only when no other writer is busy:
    // a commit of the game's meanwhile takes that first place itself. The log so started is
    // left for the next open too (the file holding all the rest), whose first commit would
    // otherwise start one on the frame's thread.
    void StartLogAgain() {
        sqlite3_busy_timeout(db_, 0);
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_stmt* read = nullptr;
            int version = 0;
            if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
                sqlite3_step(read) == SQLITE_ROW)
                version = sqlite3_column_int(read, 0);
            sqlite3_finalize(read);
            const std::string same = "PRAGMA user_version = " + std::to_string(version);
            if (sqlite3_exec(db_, same.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
                sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }

    sqlite3* db_ = nullptr;
    const int pages_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false, stop_ = false;
    std::thread thread_;
};

bool Connection::UseWriteAheadLog(int checkpointPages) {
    if (checkpointer_) return true;
    const auto mode = QueryValue("PRAGMA journal_mode = WAL");
    const auto* name = mode ? std::get_if<std::string>(&*mode) : nullptr;
    if (!name || *name != "wal") return false;
    Execute("PRAGMA synchronous = NORMAL");
    auto checkpointer = std::make_unique<Checkpointer>(file_, std::max(checkpointPages, 1));
    if (!checkpointer->ok()) {
        // Without the thread the log would only grow: the file's own checkpoints then, and
        // every commit synced as before.
        Execute("PRAGMA synchronous = FULL");
        return false;
    }
    checkpointer_ = std::move(checkpointer);
    // Takes the place of SQLite's own checkpoint at commit, which would wait for the disk here.
    sqlite3_wal_hook(db_, &Checkpointer::OnCommit, checkpointer_.get());
    return true;
}

void Connection::CheckpointSoon() {
    if (checkpointer_) checkpointer_->Wake();
}

void Connection::LeaveLogOnClose() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Connection::Connection(const std::filesystem::path& file, OpenMode mode)
    : file_(file), mode_(mode) {
    const int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                                                 : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can give back a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        const std::string message =
            std::string(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ": " + file.string();
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(rc, message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process holding a lock for a moment (a backup, an inspection) is waited for
    // rather than failing the statement at once.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite reads the file lazily; reading the schema now makes a file that is not a database
    // fail here, where the caller can still decide what to do with it.
    try {
        QueryValue("SELECT count(*) FROM sqlite_master");
    } catch (const Error& e) {
        // The destructor does not run when the constructor throws, so the handle and the cached
        // statement are released here.
        Close();
        throw Error(e.code(), std::string(e.what()) + ": " + file.string());
    }
}

Connection::~Connection() {
    Close();
}

void Connection::Close() {
    if (db_ && checkpointer_) {
        sqlite3_wal_hook(db_, nullptr, nullptr);
        checkpointer_.reset();
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    for (auto& [sql, cached] : statements_)
        sqlite3_finalize(cached.stmt);
    statements_.clear();
    sqlite3_close(db_);
    db_ = nullptr;
}

// Prefers the handle's extended code, but just when it belongs to the same failure. For code 5 and
// extended code 261, 261 & 0xff is 5, so 261 is thrown; if the low bytes differ, `code` itself is
// thrown.
void Connection::Throw(int code) const {
    const int extended = db_ ? sqlite3_extended_errcode(db_) : code;
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw Error((extended & 0xff) == (code & 0xff) ? extended : code, message);
}

// An idle cached statement is marked busy and lent out. If the cached one is busy, a second is
// compiled for this use alone; otherwise the new one joins the cache. SQLite compiles just the
// first statement in the text, so several statements belong in ExecuteScript.
Connection::Stmt Connection::Prepare(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end() && !it->second.busy) {
        it->second.busy = true;
        return Stmt(*this, it->second.stmt, &it->second.busy);
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Throw(rc);
    }
    // Blank or comment-only text compiles without an error but yields no statement.
    if (!stmt) throw Error(SQLITE_MISUSE, "Empty statement");
    if (it != statements_.end()) return Stmt(*this, stmt, nullptr);
    if (statements_.size() >= kMaxCachedStatements) {
        // Busy entries stay, since live Stmt objects point at their statement and flag. The map
        // may therefore remain above the limit while many are in use.
        for (auto cached = statements_.begin(); cached != statements_.end();) {
            if (cached->second.busy) {
                ++cached;
                continue;
            }
            sqlite3_finalize(cached->second.stmt);
            cached = statements_.erase(cached);
        }
    }
    // References to unordered_map elements survive rehashing, so the flag's address holds until
    // this entry is erased.
    auto& cached = statements_[std::string(sql)];
    cached.stmt = stmt;
    cached.busy = true;
    return Stmt(*this, stmt, &cached.busy);
}

void Connection::Execute(std::string_view sql, const std::vector<Value>& params) {
    Stmt stmt = Prepare(sql);
    stmt.Bind(params);
    while (stmt.Step()) {
    }
}

// Stops at the first failing statement; earlier ones keep their effect unless the script or the
// caller has a transaction open.
void Connection::ExecuteScript(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error(sqlite3_extended_errcode(db_), text);
    }
}

// Calls `next` once per row and finishes that record before the next call, so the caller may keep
// records in a vector that moves them as it grows.
void Connection::Fill(const RecordType& type, std::string_view sql,
                      const std::vector<Value>& params, bool firstOnly,
                      const std::function<Record&()>& next) {
    Stmt stmt = Prepare(sql);
    stmt.Bind(params);
    std::vector<std::pair<int, const Field*>> mapped;
    bool first = true;
    while (stmt.Step()) {
        // Columns are matched after the first step because SQLite may recompile a cached statement
        // there when the schema has changed, which can alter the columns of a SELECT *.
        if (first) {
            first = false;
            const int count = sqlite3_column_count(stmt.get());
            for (int i = 0; i < count; ++i) {
                if (const Field* f = type.FindField(sqlite3_column_name(stmt.get(), i))) {
                    mapped.emplace_back(i, f);
                }
            }
        }
        Record& record = next();
        for (const auto& [column, field] : mapped) {
            // Checked before reading, as ReadColumn would turn NULL into 0 or an empty string and
            // overwrite the member's default.
            if (sqlite3_column_type(stmt.get(), column) == SQLITE_NULL) continue;
            field->set(record, ReadColumn(stmt.get(), column, field->readAs));
        }
        if (firstOnly) break;
    }
}

std::vector<std::shared_ptr<Record>> Connection::Query(const RecordType& type, std::string_view sql,
                                                       const std::vector<Value>& params) {
    std::vector<std::shared_ptr<Record>> rows;
    Fill(type, sql, params, false, [&]() -> Record& { return *rows.emplace_back(type.Create()); });
    return rows;
}

std::optional<Value> Connection::QueryValue(std::string_view sql,
                                            const std::vector<Value>& params) {
    Stmt stmt = Prepare(sql);
    stmt.Bind(params);
    if (!stmt.Step()) return std::nullopt;
    // The stored value's own type decides the form, as no field describes it. A NULL gives an
    // optional holding an empty Value, unlike the nullopt for no row; a blob is read as text.
    switch (sqlite3_column_type(stmt.get(), 0)) {
        case SQLITE_INTEGER:
            return ReadColumn(stmt.get(), 0, ColumnType::Integer);
        case SQLITE_FLOAT:
            return ReadColumn(stmt.get(), 0, ColumnType::Real);
        case SQLITE_NULL:
            return Value{};
        default:
            return ReadColumn(stmt.get(), 0, ColumnType::Text);
    }
}

void Connection::Insert(const RecordType& type, const Record& record) {
    InsertAll(type, {&record});
}

// Opens no transaction itself. Without one around it, each row commits alone, and a failure on the
// third record leaves the first two in the table.
void Connection::InsertAll(const RecordType& type, const std::vector<const Record*>& records) {
    if (records.empty()) return;
    std::string sql = "INSERT INTO " + QuoteIdentifier(type.name()) + " (";
    std::string marks;
    for (const Field& f : type.fields()) {
        if (!marks.empty()) {
            sql += ", ";
            marks += ", ";
        }
        sql += QuoteIdentifier(f.name);
        marks += '?';
    }
    sql += ") VALUES (" + marks + ")";
    std::vector<Value> params;
    params.reserve(type.fields().size());
    for (const Record* record : records) {
        params.clear();
        for (const Field& f : type.fields())
            params.push_back(f.get(*record));
        Execute(sql, params);
    }
}

// For fields id and pic the text ends in SET "pic" = ? WHERE "id" = ?, so the id is bound last. A
// type with no field besides id has nothing to set and returns without running SQL.
void Connection::Update(const RecordType& type, const Record& record) {
    const Field& id = RequireId(type);
    std::string sql = "UPDATE " + QuoteIdentifier(type.name()) + " SET ";
    std::vector<Value> params;
    for (const Field& f : type.fields()) {
        if (&f == &id) continue;
        if (!params.empty()) sql += ", ";
        sql += QuoteIdentifier(f.name) + " = ?";
        params.push_back(f.get(record));
    }
    if (params.empty()) return;
    sql += " WHERE " + QuoteIdentifier(id.name) + " = ?";
    params.push_back(id.get(record));
    Execute(sql, params);
}

void Connection::Delete(const RecordType& type, const Record& record) {
    const Field& id = RequireId(type);
    Execute("DELETE FROM " + QuoteIdentifier(type.name()) + " WHERE " + QuoteIdentifier(id.name) +
                " = ?",
            {id.get(record)});
}

void Connection::CreateTable(const RecordType& type) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(type.name()) + " (";
    bool first = true;
    for (const Field& f : type.fields()) {
        if (!first) sql += ", ";
        first = false;
        sql += QuoteIdentifier(f.name) + " " + SqlType(f.type);
        if (&f == type.IdField()) sql += " PRIMARY KEY";
    }
    sql += ")";
    Execute(sql);
}

void Connection::BeginTransaction() {
    // Takes the write lock at once, waiting for it as any write does. A deferred transaction
    // that has read and then meets a commit of the log's checkpoint thread cannot take it any
    // more and fails at once ("database is locked"), whatever the busy timeout.
    Execute("BEGIN IMMEDIATE");
}
void Connection::Commit() {
    Execute("COMMIT");
}
void Connection::Rollback() {
    Execute("ROLLBACK");
}
bool Connection::InTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}
int Connection::Changes() const {
    return sqlite3_changes(db_);
}

// SQLite does not nest BEGIN, so a second Transaction on the same connection throws here and
// leaves the outer one open.
Transaction::Transaction(Connection& connection) : connection_(connection) {
    connection_.BeginTransaction();
}

Transaction::~Transaction() {
    // SQLite ends the transaction by itself after some errors, such as a full disk, and ROLLBACK
    // would then fail.
    if (!open_ || !connection_.InTransaction()) return;
    try {
        connection_.Rollback();
    } catch (const Error&) {
        // Nothing more can be done while unwinding; SQLite has already undone what it could.
    }
}

void Transaction::Commit() {
    // If COMMIT throws, open_ stays true and the destructor rolls back.
    connection_.Commit();
    open_ = false;
}

}  // namespace platform::sql
