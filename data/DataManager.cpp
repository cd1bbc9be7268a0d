#include "data/DataManager.h"

#include <sqlite3.h>

#include <cxxabi.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "data/DataTypes.h"
#include "platform/core/Log.h"
#include "platform/sql/RecordRegistry.h"

namespace sql = platform::sql;

namespace data_detail {

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace data_detail

namespace {

constexpr const char* kVariables = "Variables";
constexpr const char* kDbVersion = "db_version";

// A name beside `file` that no file has yet: <file>.<tag>-<local time>[-n].
std::filesystem::path AsideName(const std::filesystem::path& file,
                                const std::string& tag = "broken") {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = file;
    aside += "." + tag + "-" + stamp;
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += "." + tag + "-" + stamp + "-" + std::to_string(n);
    }
    return aside;
}

bool IsSqliteInternal(const std::string& table) {
    return table.rfind("sqlite_", 0) == 0;
}

// Row ids tried one by one in a damaged table whose list of rows cannot be read; the player's
// tables hold a few dozen rows.
constexpr std::int64_t kSalvageProbes = 2000;

struct RowId : platform::sql::Record {
    std::int64_t rowid = 0;
    static constexpr const char* kTableName = "rowid";
    static void DescribeFields(platform::sql::FieldList<RowId>& f) {
        f.Add("rowid", &RowId::rowid);
    }
};

}  // namespace

void DataManager::OnCreate() {
    if (dataTypesNamespace.empty()) {
        throw DataManagerException("Namespace of data types required");
    }
    RegisterDataTypes();
    for (const RecordType* type :
         sql::RecordRegistry::Global().TypesInNamespace(dataTypesNamespace)) {
        namespaceTypes_[type->type()] = type;
    }
    OpenConnection();
    InitializeDatabaseInfo();
    if (!isReadOnly && notSavingReason_.empty()) {
        // Migrating down would drop what the newer version keeps: its file is left as it is.
        const std::optional<DBInfoRecord> version = dbInfo_->Get(kDbVersion);
        const double stored = version ? std::trunc(static_cast<double>(version->number)) : 0.0;
        if (stored > static_cast<double>(dataBaseVersion)) {
            std::ostringstream reason;
            reason << databaseFile.string() << " was made by a newer version of the game (store "
                   << stored << ", this one knows " << dataBaseVersion << ")";
            OpenInMemory(reason.str());
            InitializeDatabaseInfo();
        }
    }
    // Only once the file is known to be this version's: a newer one is left exactly as it is.
    if (writeAheadLog && !isReadOnly && notSavingReason_.empty()) WriteWithoutWaiting();
    DetectTables();
    if (!isReadOnly) {
        UpdateDatabaseVariables();
        UpdateDatabaseStructure();
        if (damaged_) SalvageDamagedFile();
    }
    if (enableDataCaching) LoadDatabaseData();
}

void DataManager::OpenConnection() {
    if (connection) return;
    if (databaseFile.empty()) {
        throw DataManagerException("Database file of the store of '" + dataTypesNamespace +
                                   "' required");
    }
    if (isReadOnly) {
        connection = std::make_shared<sql::Connection>(databaseFile, sql::OpenMode::ReadOnly);
        return;
    }
    std::string damage;
    std::uintmax_t pageSize = 0;
    try {
        connection = std::make_shared<sql::Connection>(databaseFile);
        damage = Damage(*connection, pageSize);
        if (damage.empty()) return;
        connection->LeaveLogOnClose();
        connection.reset();
    } catch (const sql::Error& e) {
        connection.reset();
        if (e.primaryCode() != SQLITE_NOTADB && e.primaryCode() != SQLITE_CORRUPT) {
            OpenInstead(e.what());
            return;
        }
        damage = sqlite3_errstr(e.primaryCode());
    }
    // The player's data must never be lost: move the damaged file (and any journal that
    // belongs to it) out of the way, start over beside it, and copy back what can be read.
    const std::filesystem::path aside = AsideName(databaseFile);
    std::filesystem::rename(databaseFile, aside);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = databaseFile;
        side += suffix;
        std::error_code ec;
        if (std::filesystem::exists(side, ec)) {
            std::filesystem::path sideAside = aside;
            sideAside += suffix;
            std::filesystem::rename(side, sideAside);
        }
    }
    damaged_ = DamagedFile{aside, damage, pageSize};
    connection = std::make_shared<sql::Connection>(databaseFile);
}

void DataManager::WriteWithoutWaiting() {
    // The game writes at every turn from the frame's thread: a commit that waited for the disk
    // would be a hitch each time on a slow one.
    if (!connection->UseWriteAheadLog())
        platform::log::Line("DataManager: '", databaseFile.string(),
                            "' keeps its journal: every write waits for the disk");
}

void DataManager::OpenInstead(const std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(databaseFile, ec)) {
        OpenInMemory(databaseFile.string() + " is a folder, not the player's profile");
        return;
    }
    if (std::filesystem::is_regular_file(databaseFile, ec)) {
        const std::filesystem::path aside = AsideName(databaseFile);
        std::filesystem::rename(databaseFile, aside, ec);
        if (!ec) {
            try {
                connection = std::make_shared<sql::Connection>(databaseFile);
                damaged_ = DamagedFile{aside, why, 0};
                return;
            } catch (const sql::Error&) {
                connection.reset();
            }
        }
    }
    // Nothing can be moved out of the way (no file to move, a folder that cannot be written):
    // the player plays on, and is told that nothing is kept.
    OpenInMemory("cannot open " + databaseFile.string() + " (" + why + ")");
}

void DataManager::OpenInMemory(std::string reason) {
    notSavingReason_ = std::move(reason);
    platform::log::Line("DataManager: ", notSavingReason_, "; nothing of this run is saved");
    connection = std::make_shared<sql::Connection>(":memory:");
}

std::string DataManager::Damage(sql::Connection& db, std::uintmax_t& pageSize) const {
    // Opening reads only the first page: a later one can be damaged, or the file cut short,
    // and only reads long after would say so. A file cut by a few bytes can pass even the
    // full check, so its size is checked too.
    try {
        const auto page = db.QueryValue("PRAGMA page_size");
        const auto* bytes = page ? std::get_if<std::int64_t>(&*page) : nullptr;
        if (bytes && *bytes > 0) pageSize = static_cast<std::uintmax_t>(*bytes);
        const auto verdict = db.QueryValue("PRAGMA quick_check");
        const auto* text = verdict ? std::get_if<std::string>(&*verdict) : nullptr;
        if (!text || *text != "ok") {
            std::string why = "quick_check: " + (text ? *text : std::string("no answer"));
            std::replace(why.begin(), why.end(), '\n', ' ');
            return why;
        }
        std::error_code ec;
        const auto size = std::filesystem::file_size(databaseFile, ec);
        if (!ec && pageSize > 0 && size % pageSize != 0) {
            return "its size of " + std::to_string(size) + " bytes is not a whole number of " +
                   std::to_string(pageSize) + "-byte pages";
        }
    } catch (const sql::Error& e) {
        return e.what();
    }
    return {};
}

void DataManager::SalvageDamagedFile() {
    const DamagedFile damaged = std::move(*damaged_);
    damaged_.reset();
    std::vector<std::string> kept, lost;
    auto note = [](std::vector<std::string>& list, const std::string& table, std::size_t n) {
        if (n > 0) list.push_back(table + " " + std::to_string(n));
    };
    std::error_code ec;
    const auto size = std::filesystem::file_size(damaged.aside, ec);
    const bool cut = !ec && damaged.pageSize > 0 && size % damaged.pageSize != 0;
    try {
        sql::Connection old(damaged.aside, sql::OpenMode::ReadOnly);
        sql::Connection& db = Db();
        // A file cut short ends in part of a page, which SQLite reads as if the rest were
        // zeros: the table that page belongs to would come back with wrong values, so it is
        // left out whole.
        std::set<std::string> cutTables;
        if (cut) {
            const auto lastPage = static_cast<std::int64_t>(size / damaged.pageSize + 1);
            try {
                for (const Table& t : old.Query<Table>(
                         "SELECT DISTINCT name FROM dbstat WHERE pageno = ?", {lastPage}))
                    cutTables.insert(t.name);
            } catch (const sql::Error&) {
                // An SQLite without the page table: the rows are read as they come.
            }
        }
        sql::Transaction transaction(db);
        std::vector<const RecordType*> types =
            sql::RecordRegistry::Global().TypesInNamespace(dataTypesNamespace);
        const RecordType& variables = sql::RecordTypeOf<DataVariable>();
        if (tables_.count(kVariables)) types.insert(types.begin(), &variables);
        for (const RecordType* type : types) {
            if (cutTables.count(type->name())) {
                lost.push_back(type->name() + " (its last page is cut)");
                continue;
            }
            std::size_t copied = 0, unreadable = 0;
            bool probed = false;
            const std::string from = "SELECT * FROM " + sql::QuoteIdentifier(type->name());
            std::vector<std::int64_t> rowids;
            try {
                for (const auto& row : old.Query<RowId>("SELECT rowid AS rowid FROM " +
                                                        sql::QuoteIdentifier(type->name()))) {
                    rowids.push_back(row.rowid);
                }
            } catch (const sql::Error& e) {
                // A list cut short by a damaged page: the rows are looked for one by one.
                if (std::string(e.what()).find("no such table") != std::string::npos) continue;
                rowids.clear();
                probed = true;
                for (std::int64_t id = 1; id <= kSalvageProbes; ++id)
                    rowids.push_back(id);
            }
            for (std::int64_t rowid : rowids) {
                std::vector<std::shared_ptr<sql::Record>> rows;
                try {
                    rows = old.Query(*type, from + " WHERE rowid = ?", {rowid});
                } catch (const sql::Error&) {
                    ++unreadable;
                    continue;
                }
                for (const auto& row : rows) {
                    if (type == &variables) {
                        const auto& var = static_cast<const DataVariable&>(*row);
                        db.Execute("UPDATE Variables SET number = ?, text = ? WHERE name = ?",
                                   {static_cast<double>(var.number),
                                    var.text ? sql::Value{*var.text} : sql::Value{}, var.name});
                        copied += db.Changes() > 0;
                    } else {
                        db.Insert(*type, *row);
                        ++copied;
                    }
                }
            }
            note(kept, type->name(), copied);
            // Probed row ids say nothing of how many rows there were.
            if (probed) {
                lost.push_back(type->name() + (copied ? " (some rows)" : " (every row)"));
            } else {
                note(lost, type->name(), unreadable);
            }
        }
        if (afterSalvage) afterSalvage(db);
        transaction.Commit();
    } catch (const std::exception& e) {
        lost.push_back("the rest (" + std::string(e.what()) + ")");
    }
    auto joined = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& item : list)
            text += (text.empty() ? "" : ", ") + item;
        return text.empty() ? std::string("nothing") : text;
    };
    platform::log::Line("DataManager: '", databaseFile.string(), "' is damaged (", damaged.why,
                        "); kept it as '", damaged.aside.string(),
                        "' and started a new one; rows kept: ", joined(kept),
                        "; unreadable rows lost: ", joined(lost));
    salvage_ = Salvage{joined(kept), damaged.aside};
    DetectTables();
}

std::optional<DataManager::Salvage> DataManager::TakeSalvageNotice() {
    return std::exchange(salvage_, std::nullopt);
}

sql::Connection& DataManager::Db() {
    if (!connection) throw DataManagerException("Database connection is not open");
    return *connection;
}

// --- schema ---------------------------------------------------------------------------------

void DataManager::InitializeDatabaseInfo() {
    sql::Connection& db = Db();
    db.Execute("CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )");
    const auto rows = db.Query<DBInfoRecord>("SELECT * FROM _db_info");
    if (rows.empty()) {
        sql::Transaction transaction(db);
        DBInfoRecord version;
        version.name = kDbVersion;
        db.Insert(version);
        transaction.Commit();
    }
    dbInfo_.emplace(db);
}

void DataManager::DetectTables() {
    sql::Connection& db = Db();
    tables_.clear();
    for (Table& table : db.Query<Table>("SELECT * FROM sqlite_master WHERE type = 'table'")) {
        if (table.name == "_db_info") continue;
        table.columns = db.Query<Column>("SELECT * FROM pragma_table_info(?)", {table.name});
        std::string name = table.name;
        tables_.emplace(std::move(name), std::move(table));
    }
}

void DataManager::CreateTable(const std::string& dataTypeName) {
    const RecordType* type = sql::RecordRegistry::Global().Find(dataTypesNamespace, dataTypeName);
    if (!type) throw DataManagerException("Unknown data type '" + dataTypeName + "'");
    Db().CreateTable(*type);
}

void DataManager::UpdateDatabaseStructure() {
    sql::Connection& db = Db();
    const std::optional<DBInfoRecord> version = dbInfo_->Get(kDbVersion);
    const double stored = version ? std::trunc(static_cast<double>(version->number)) : 0.0;
    const bool versionChanged = stored != static_cast<double>(dataBaseVersion);

    // Checked at every start, not only on a version change: a table dropped or altered by
    // anything but this code is rebuilt the same way a new version would rebuild it.
    bool rebuilt = false;
    bool copiedAside = false;
    std::set<std::string> declared;
    for (const RecordType* type :
         sql::RecordRegistry::Global().TypesInNamespace(dataTypesNamespace)) {
        const std::string& name = type->name();
        declared.insert(name);
        auto old = tables_.find(name);
        if (old == tables_.end()) {
            // A table gone from a store that had it is a sign of damage or of a hand at work:
            // the file as it was is copied aside before anything is put back.
            if (!versionChanged && !copiedAside) copiedAside = CopyAside(name);
            CreateTable(name);
            rebuilt = true;
            continue;
        }
        if (!versionChanged && Fits(*type, old->second)) continue;
        rebuilt = true;
        // The rename, the new table, the copy and the drop form one transaction, so a failure
        // anywhere leaves the old table as it was and the next start simply tries again.
        const std::string quoted = sql::QuoteIdentifier(name);
        const std::string quotedOld = sql::QuoteIdentifier("Old_" + name);
        sql::Transaction transaction(db);
        db.Execute("ALTER TABLE " + quoted + " RENAME TO " + quotedOld);
        CreateTable(name);
        const auto fresh = db.Query<Column>("SELECT * FROM pragma_table_info(?)", {name});
        std::string kept;
        for (const Column& column : old->second.columns) {
            bool present = false;
            for (const Column& c : fresh)
                present = present || c.name == column.name;
            if (!present) continue;
            if (!kept.empty()) kept += ", ";
            kept += sql::QuoteIdentifier(column.name);
        }
        if (!kept.empty()) {
            db.Execute("INSERT OR REPLACE INTO " + quoted + " (" + kept + ") SELECT " + kept +
                       " FROM " + quotedOld);
        }
        db.Execute("DROP TABLE " + quotedOld);
        transaction.Commit();
    }

    if (versionChanged) {
        sql::Transaction transaction(db);
        for (const auto& [name, table] : tables_) {
            if (declared.count(name) || name == kVariables || IsSqliteInternal(name)) continue;
            db.Execute("DROP TABLE " + sql::QuoteIdentifier(name));
        }
        transaction.Commit();
        dbInfo_->Set(kDbVersion, static_cast<float>(dataBaseVersion));
    }
    if (versionChanged || rebuilt) DetectTables();
}

bool DataManager::CopyAside(const std::string& missingTable) {
    // A store in memory, or one started afresh beside its damaged file, has nothing to keep.
    if (databaseFile.empty() || !notSavingReason_.empty() || salvage_) return true;
    const std::filesystem::path aside = AsideName(databaseFile, "before-repair");
    std::error_code ec;
    std::filesystem::copy_file(databaseFile, aside, ec);
    if (ec) {
        platform::log::Line("DataManager: the table ", missingTable, " of '", databaseFile.string(),
                            "' is gone; could not copy the file aside (", ec.message(), ")");
        return false;
    }
    platform::log::Line("DataManager: the table ", missingTable, " of '", databaseFile.string(),
                        "' is gone; copied the file as it was to '", aside.string(),
                        "' and made the table again");
    return true;
}

bool DataManager::Fits(const RecordType& type, const Table& table) {
    // Extra columns do no harm; a missing field or an id that is not the key does.
    for (const sql::Field& field : type.fields()) {
        bool found = false;
        for (const Column& column : table.columns) {
            if (column.name != field.name) continue;
            found = &field != type.IdField() || column.pk == 1;
        }
        if (!found) return false;
    }
    return true;
}

void DataManager::LoadDatabaseData() {
    for (const auto& [name, table] : tables_) {
        if (name == kVariables) {
            cache_[kVariables] = {};
            continue;
        }
        if (const RecordType* type = sql::RecordRegistry::Global().Find(dataTypesNamespace, name)) {
            ResetCache(*type);
        }
    }
}
