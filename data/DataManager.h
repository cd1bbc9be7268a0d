#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/DBInfo.h"
#include "data/DataManagerException.h"
#include "data/DataType.h"
#include "data/DataVariable.h"
#include "data/Table.h"
#include "platform/core/Component.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Record.h"

// A record type the stores can hold: derived from DataType and declared for the SQL layer.
template <typename T>
concept DataRecord = std::is_base_of_v<DataType, T> && platform::sql::RecordClass<T>;

// A data store over one SQLite database: its bookkeeping, table detection and migration at
// creation, named variables, and typed table access with an optional in-memory row cache. Its
// configuration is plain fields set before creation; creation runs the start-up sequence.
class DataManager : public platform::Component {
public:
    using Rows = std::vector<std::shared_ptr<DataType>>;

    // --- configuration ---
    // The record types this store manages: "DictTypes", "MetricsTypes" or "L10nTypes".
    std::string dataTypesNamespace;
    // The schema version the code expects.
    std::int32_t dataBaseVersion = 1;
    // Skips variables and migration, opens the file read-only and refuses every row write.
    bool isReadOnly = false;
    // Loads every record table at creation and serves reads from memory.
    bool enableDataCaching = false;
    // Commits go to a write-ahead log that a thread of its own copies into the file, so that
    // none waits for the disk (see platform::sql::Connection::UseWriteAheadLog). For a store
    // written while the game runs; a file shipped read-only must stay a plain one.
    bool writeAheadLog = false;
    std::vector<DataVariableInitializer> dataVariablesDeclaration;
    // The database file, opened at creation (read-only when isReadOnly). A writable file that
    // SQLite cannot read as a database is kept aside under a new name and a fresh one started.
    std::filesystem::path databaseFile;
    // Run on the fresh store after the readable rows of a damaged file were copied into it, in
    // the same transaction, to bring back what one table says of another (a total and its
    // parts); may be empty.
    std::function<void(platform::sql::Connection&)> afterSalvage;
    // A connection handed in instead of a file; set at creation from databaseFile otherwise.
    std::shared_ptr<platform::sql::Connection> connection;

    // --- state built at creation ---
    // Every table of the database except _db_info, by name.
    const std::map<std::string, Table>& tables() const { return tables_; }
    // Cached rows by table name.
    const std::map<std::string, Rows>& cache() const { return cache_; }
    DBInfo* dbInfo() { return dbInfo_ ? &*dbInfo_ : nullptr; }

    // --- schema ---
    void CreateTable(const std::string& dataTypeName);
    void DetectTables();
    void InitializeDatabaseInfo();
    void UpdateDatabaseVariables();
    void UpdateDatabaseStructure();
    void LoadDatabaseData();

    // --- variables ---
    // A fresh copy (id 0); changing it changes nothing until it is written back. A value kept
    // to be written (see Record) is the value read.
    DataVariable GetVariable(const std::string& name);
    // Writes number and text under var.name, inserting the row when the name is new. Outside a
    // group of writes a write that fails is kept and tried again as Record keeps a group, in
    // its place among the other kept writes, and a newer value of the same variable replaces
    // the kept one (moving to the end); inside a group it fails the group.
    void SetVariable(const DataVariable& var);
    // Writes one part, keeping the other as stored: a 32-bit integer, a float or double, or a
    // bool goes to `number`, a text to `text`. Any other kind of value fails before anything is
    // written.
    template <typename V>
    void SetVariable(const std::string& name, const V& value);
    void UpdateVariableCache(const DataVariable& var);

    // --- groups of writes ---
    // Runs `writes` as one transaction, so every write of the group reaches the file or none
    // does. On a failure the row cache is read again from the file, since the group may have
    // changed cached records in place, and the failure is thrown on. Inside another group it
    // simply joins that one.
    void WriteTogether(const std::function<void()>& writes);

    // --- records kept until they are written ---
    // Writes a group as WriteTogether does, after every group still pending, in order. A group
    // that fails is kept, with SQLite's reason, and tried again at the next call (the next save
    // of the game), as is every later group until the earlier ones are through; so a full disk
    // or a read-only folder costs nothing once it is fixed while the game runs. A group given
    // under the `key` of one still pending replaces it (a newer saved game for an older one);
    // an empty key never does. Never throws.
    void Record(const std::string& key, std::function<void()> writes);
    std::size_t pendingRecords() const { return pending_.size(); }
    // Why progress cannot be saved, for the player: given the first time it is asked for after
    // a failure, then never again in the run.
    std::optional<std::string> TakeUnsavedNotice();
    // Set at creation when nothing of this run can reach the player's file (it cannot be opened
    // and cannot be kept aside, or a newer version of the game made it): the store then runs
    // on a copy in memory that starts empty, and this says what is wrong and where.
    const std::string& notSavingReason() const { return notSavingReason_; }
    // What was saved from a damaged file this start, and where the damaged copy lies: given the
    // first time it is asked for, then never again.
    struct Salvage {
        std::string kept;
        std::filesystem::path aside;
    };
    std::optional<Salvage> TakeSalvageNotice();

    // --- tables, generic over the record type T ---
    template <DataRecord T>
    std::vector<std::shared_ptr<T>> GetTableData();
    template <DataRecord T>
    std::shared_ptr<T> GetRowData(std::int32_t rowID);
    template <DataRecord T>
    std::shared_ptr<T> GetRowData(std::int32_t rowID, bool& rowDataExists);
    template <DataRecord T>
    std::shared_ptr<T> GetRowFromCache(std::int32_t rowID);
    template <DataRecord T>
    std::shared_ptr<T> GetRowFromCache(std::int32_t rowID, std::int32_t& index);
    // Inserts the row, giving it the next id when it has none; the row becomes the cached record.
    // Returns the id given, or the previous largest id when the row came with its own.
    template <DataRecord T>
    std::int32_t AddRowData(const std::shared_ptr<T>& row);
    template <DataRecord T>
    std::int32_t AddTableData(const std::vector<std::shared_ptr<T>>& data);
    template <DataRecord T>
    void UpdateRowData(const std::shared_ptr<T>& data);
    template <DataRecord T>
    void UpdateTableData(const std::vector<std::shared_ptr<T>>& data);
    template <DataRecord T>
    void DeleteRowData(const T& rowData);
    template <DataRecord T>
    void DeleteRowData(std::int32_t rowID);
    template <DataRecord T>
    void DeleteTableData(const std::vector<std::shared_ptr<T>>& data);
    template <DataRecord T>
    void DeleteTableData(const std::vector<std::int32_t>& dataIDs);
    template <DataRecord T>
    void DeleteRowFromCache(std::int32_t rowID);
    template <DataRecord T>
    std::shared_ptr<T> Find(const std::function<bool(const T&)>& comparer);
    template <DataRecord T>
    std::vector<std::shared_ptr<T>> FindAll(const std::function<bool(const T&)>& comparer);
    template <DataRecord T>
    std::int32_t GetLastID();
    template <DataRecord T>
    void ResetDataTableCache();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    using RecordType = platform::sql::RecordType;

    void OpenConnection();
    void WriteWithoutWaiting();
    // The file cannot be opened for `why`: kept aside and started afresh where it can be moved,
    // else the run goes on in memory.
    void OpenInstead(const std::string& why);
    void OpenInMemory(std::string reason);
    // Why an open file cannot be trusted (a damaged page, a cut size), or empty.
    std::string Damage(platform::sql::Connection& db, std::uintmax_t& pageSize) const;
    // Copies every readable row of the file kept aside into the fresh store and says in one
    // line what was kept and what was lost.
    void SalvageDamagedFile();
    // Copies the file aside before a table that was gone from it is made again; false when the
    // copy could not be made (the next table gone tries again).
    bool CopyAside(const std::string& missingTable);
    // Whether the table has every field of the type, with `id` as its key.
    static bool Fits(const RecordType& type, const Table& table);
    platform::sql::Connection& Db();
    // T's descriptor, after checking that T belongs to this store's namespace.
    template <DataRecord T>
    const RecordType& TypeOf();
    const RecordType& Checked(const RecordType& type);
    void RequireWritable() const;
    void RequireVariablesTable() const;
    // The cache entry of a table when reads go through the cache, else null.
    Rows* CacheEntry(const std::string& table);
    // The kept value of the variable when there is one, else the file's row.
    std::optional<DataVariable> LookUpVariable(const std::string& name);
    std::optional<DataVariable> StoredVariable(const std::string& name);
    // The value kept to be written for the variable, or null.
    const DataVariable* KeptVariable(const std::string& name) const;
    void WriteVariable(const DataVariable& var, bool exists);
    // Writes the whole variable at once, or keeps it (see SetVariable); then the cache.
    void StoreVariable(const DataVariable& var);
    // Writes the kept groups in order until one fails; never throws.
    void WritePending();

    // Type-erased bodies of the generic operations.
    Rows TableData(const RecordType& type);
    std::shared_ptr<DataType> RowData(const RecordType& type, std::int32_t rowID);
    std::shared_ptr<DataType> RowFromCache(const RecordType& type, std::int32_t rowID,
                                           std::int32_t& index);
    std::int32_t LastID(const RecordType& type);
    std::int32_t AddRows(const RecordType& type, const Rows& rows);
    void UpdateRow(const RecordType& type, const std::shared_ptr<DataType>& row);
    void DeleteRow(const RecordType& type, std::int32_t rowID);
    void RemoveFromCache(const RecordType& type, std::int32_t rowID);
    void ResetCache(const RecordType& type);
    // Forgets every cached row and reads them again; a table that cannot be read is left to be
    // read from the file on each use.
    void ReloadCache();

    std::map<std::string, Table> tables_;
    std::map<std::string, Rows> cache_;
    std::optional<DBInfo> dbInfo_;
    std::unordered_map<std::type_index, const RecordType*> namespaceTypes_;
    struct PendingRecord {
        std::string key;
        std::function<void()> writes;
        // Set for a kept variable, whose value reads see until it is written.
        std::optional<DataVariable> variable;
    };
    std::vector<PendingRecord> pending_;
    // While a kept group is written, which reads must not see the kept values queued after it.
    bool writingPending_ = false;
    struct DamagedFile {
        std::filesystem::path aside;
        std::string why;
        // 0 when the file could not be read as a database at all.
        std::uintmax_t pageSize = 0;
    };
    // Set at the open when the file was damaged and kept aside, until its rows are copied.
    std::optional<DamagedFile> damaged_;
    std::string unsavedReason_;
    std::string notSavingReason_;
    std::optional<Salvage> salvage_;
    bool unsavedNoticeGiven_ = false;
};

// --- template bodies ---

namespace data_detail {
std::string FullTypeName(const std::type_info& type);
template <typename T>
std::vector<std::shared_ptr<T>> Downcast(const DataManager::Rows& rows) {
    std::vector<std::shared_ptr<T>> typed;
    typed.reserve(rows.size());
    for (const auto& r : rows)
        typed.push_back(std::static_pointer_cast<T>(r));
    return typed;
}
template <typename T>
DataManager::Rows Upcast(const std::vector<std::shared_ptr<T>>& rows) {
    return DataManager::Rows(rows.begin(), rows.end());
}
}  // namespace data_detail

template <typename V>
void DataManager::SetVariable(const std::string& name, const V& value) {
    using Value = std::decay_t<V>;
    RequireVariablesTable();
    constexpr bool isBool = std::is_same_v<Value, bool>;
    constexpr bool isNumber = std::is_same_v<Value, std::int32_t> || std::is_same_v<Value, float> ||
                              std::is_same_v<Value, double>;
    constexpr bool isText = std::is_same_v<Value, std::string> ||
                            std::is_same_v<Value, const char*> || std::is_same_v<Value, char*> ||
                            std::is_convertible_v<const V&, std::string_view>;
    if constexpr (!isBool && !isNumber && !isText) {
        throw DataManagerException("Unknown variable type '" +
                                   data_detail::FullTypeName(typeid(Value)) + "'");
    } else {
        RequireWritable();
        std::optional<DataVariable> stored = LookUpVariable(name);
        DataVariable var = stored ? std::move(*stored) : DataVariable(name, 0.0f, std::nullopt);
        if constexpr (isBool) {
            var.number = value ? 1.0f : 0.0f;
        } else if constexpr (isNumber) {
            var.number = static_cast<float>(static_cast<double>(value));
        } else {
            var.text = std::string(std::string_view(value));
        }
        StoreVariable(var);
    }
}

template <DataRecord T>
const platform::sql::RecordType& DataManager::TypeOf() {
    return Checked(platform::sql::RecordTypeOf<T>());
}

template <DataRecord T>
std::vector<std::shared_ptr<T>> DataManager::GetTableData() {
    return data_detail::Downcast<T>(TableData(TypeOf<T>()));
}

template <DataRecord T>
std::shared_ptr<T> DataManager::GetRowData(std::int32_t rowID) {
    return std::static_pointer_cast<T>(RowData(TypeOf<T>(), rowID));
}

template <DataRecord T>
std::shared_ptr<T> DataManager::GetRowData(std::int32_t rowID, bool& rowDataExists) {
    const RecordType& type = TypeOf<T>();
    rowDataExists = true;
    try {
        return std::static_pointer_cast<T>(RowData(type, rowID));
    } catch (const DataManagerException&) {
        rowDataExists = false;
        return nullptr;
    }
}

template <DataRecord T>
std::shared_ptr<T> DataManager::GetRowFromCache(std::int32_t rowID) {
    std::int32_t index = 0;
    return GetRowFromCache<T>(rowID, index);
}

template <DataRecord T>
std::shared_ptr<T> DataManager::GetRowFromCache(std::int32_t rowID, std::int32_t& index) {
    return std::static_pointer_cast<T>(RowFromCache(TypeOf<T>(), rowID, index));
}

template <DataRecord T>
std::int32_t DataManager::AddRowData(const std::shared_ptr<T>& row) {
    return AddRows(TypeOf<T>(), {row});
}

template <DataRecord T>
std::int32_t DataManager::AddTableData(const std::vector<std::shared_ptr<T>>& data) {
    return AddRows(TypeOf<T>(), data_detail::Upcast(data));
}

template <DataRecord T>
void DataManager::UpdateRowData(const std::shared_ptr<T>& data) {
    UpdateRow(TypeOf<T>(), data);
}

template <DataRecord T>
void DataManager::UpdateTableData(const std::vector<std::shared_ptr<T>>& data) {
    const RecordType& type = TypeOf<T>();
    RequireWritable();
    for (const auto& row : data)
        UpdateRow(type, row);
}

template <DataRecord T>
void DataManager::DeleteRowData(const T& rowData) {
    const RecordType& type = TypeOf<T>();
    RequireWritable();
    if (rowData.id == 0) throw DataManagerException("Row data must have ID for deleting");
    DeleteRow(type, rowData.id);
}

template <DataRecord T>
void DataManager::DeleteRowData(std::int32_t rowID) {
    const RecordType& type = TypeOf<T>();
    RequireWritable();
    if (rowID == 0) throw DataManagerException("Row data must have ID for deleting");
    DeleteRow(type, rowID);
}

template <DataRecord T>
void DataManager::DeleteTableData(const std::vector<std::shared_ptr<T>>& data) {
    const RecordType& type = TypeOf<T>();
    RequireWritable();
    for (const auto& row : data) {
        if (!row || row->id == 0) throw DataManagerException("Row data must have ID for deleting");
        DeleteRow(type, row->id);
    }
}

template <DataRecord T>
void DataManager::DeleteTableData(const std::vector<std::int32_t>& dataIDs) {
    const RecordType& type = TypeOf<T>();
    RequireWritable();
    for (std::int32_t id : dataIDs)
        DeleteRow(type, id);
}

template <DataRecord T>
void DataManager::DeleteRowFromCache(std::int32_t rowID) {
    RemoveFromCache(TypeOf<T>(), rowID);
}

template <DataRecord T>
std::shared_ptr<T> DataManager::Find(const std::function<bool(const T&)>& comparer) {
    for (auto& row : GetTableData<T>()) {
        if (comparer(*row)) return row;
    }
    return nullptr;
}

template <DataRecord T>
std::vector<std::shared_ptr<T>> DataManager::FindAll(
    const std::function<bool(const T&)>& comparer) {
    std::vector<std::shared_ptr<T>> found;
    for (auto& row : GetTableData<T>()) {
        if (comparer(*row)) found.push_back(row);
    }
    return found;
}

template <DataRecord T>
std::int32_t DataManager::GetLastID() {
    return LastID(TypeOf<T>());
}

template <DataRecord T>
void DataManager::ResetDataTableCache() {
    ResetCache(TypeOf<T>());
}
