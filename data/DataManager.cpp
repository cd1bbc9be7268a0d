#include "data/DataManager.h"

#include <sqlite3.h>

#include <cxxabi.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <set>
#include <system_error>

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

// A name beside `file` that no file has yet: <file>.broken-<local time>[-n].
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = file;
    aside += std::string(".broken-") + stamp;
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += std::string(".broken-") + stamp + "-" + std::to_string(n);
    }
    return aside;
}

bool IsSqliteInternal(const std::string& table) {
    return table.rfind("sqlite_", 0) == 0;
}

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
    DetectTables();
    if (!isReadOnly) {
        UpdateDatabaseVariables();
        UpdateDatabaseStructure();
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
    try {
        connection = std::make_shared<sql::Connection>(databaseFile);
        return;
    } catch (const sql::Error& e) {
        if (e.primaryCode() != SQLITE_NOTADB && e.primaryCode() != SQLITE_CORRUPT) throw;
        // The player's data must never be lost: move the unreadable file (and any journal that
        // belongs to it) out of the way and start over beside it.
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
        platform::log::Line("DataManager: '", databaseFile.string(),
                            "' is not a readable database (", sqlite3_errstr(e.primaryCode()),
                            "); kept it as '", aside.string(), "' and started a new one");
    }
    connection = std::make_shared<sql::Connection>(databaseFile);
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
    if (stored == static_cast<double>(dataBaseVersion)) return;

    std::set<std::string> declared;
    for (const RecordType* type :
         sql::RecordRegistry::Global().TypesInNamespace(dataTypesNamespace)) {
        const std::string& name = type->name();
        declared.insert(name);
        auto old = tables_.find(name);
        if (old == tables_.end()) {
            CreateTable(name);
            continue;
        }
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

    {
        sql::Transaction transaction(db);
        for (const auto& [name, table] : tables_) {
            if (declared.count(name) || name == kVariables || IsSqliteInternal(name)) continue;
            db.Execute("DROP TABLE " + sql::QuoteIdentifier(name));
        }
        transaction.Commit();
    }
    dbInfo_->Set(kDbVersion, static_cast<float>(dataBaseVersion));
    DetectTables();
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
