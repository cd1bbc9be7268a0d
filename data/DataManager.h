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
    // to be written (see WriteTogether) is the value read.
    DataVariable GetVariable(const std::string& name);
    // Writes number and text under var.name, inserting the row when the name is new. A write
    // is a group of its own (see WriteTogether) or joins the group it is made in.
    void SetVariable(const DataVariable& var);
    // Writes one part, keeping the other as stored: a 32-bit integer, a float or double, or a
    // bool goes to `number`, a text to `text`. Any other kind of value fails before anything is
    // written.
    template <typename V>
    void SetVariable(const std::string& name, const V& value);
    // Adds `amount` (less than 0 to take away) to the count a variable's number holds, read as
    // DataVariable::WholeNumber and kept as DataVariable::AddedCount does; the text stays.
    void AddToCount(const std::string& name, std::int32_t amount);
    void UpdateVariableCache(const DataVariable& var);

    // --- groups of writes ---
    // Runs `writes` as one group, so that every write of it reaches the file or none does.
    // With a row cache (every store written while the game runs) the cache is what the game
    // sees: each write changes it at once, and the group then goes to the file in one
    // transaction, together with whatever was kept from before. When the file does not take
    // it (a full disk, a read-only folder) the rows and variables changed stay in memory,
    // shown by every read, and each is written as it then stands with the next group that
    // reaches the file, so a count kept across a full disk adds up once it is freed. Row and
    // variable writes made outside a group are groups of one. An exception from `writes`
    // itself undoes the group in memory and is thrown on. Without a row cache the group is a
    // plain transaction whose failure is thrown. Inside another group it joins that one.
    void WriteTogether(const std::function<void()>& writes);

    // A group as WriteTogether runs it, that never throws: a group `writes` itself fails is
    // undone and logged. Without a row cache a group the file does not take is kept and run
    // again, in order, before the next one; a group given under the `key` of one still kept
    // replaces it and goes last, and an empty key never does.
    void Record(const std::string& key, std::function<void()> writes);
    // While one is held, groups change memory only; the last one held, as it goes, writes all
    // of them in one transaction. For the moments of the game that write several things (the
    // end of a round, the end of a match): one commit instead of one per part.
    class Gathering {
    public:
        explicit Gathering(DataManager* store);
        ~Gathering();
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

    private:
        DataManager* store_;
    };
    // Rows and variables changed in memory that the file does not hold yet (without a row
    // cache: groups kept).
    std::size_t pendingRecords() const;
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
    // The cached or kept value of the variable when there is one, else the file's row.
    std::optional<DataVariable> LookUpVariable(const std::string& name);
    std::optional<DataVariable> StoredVariable(const std::string& name);
    void WriteVariable(const DataVariable& var, bool exists);
    void StoreVariable(const DataVariable& var);
    // Writes the kept groups of a store without a row cache in order until one fails; never
    // throws.
    void WritePending();

    // Whether writes change the cache first and reach the file as groups (see WriteTogether).
    bool KeepsWrites() const { return enableDataCaching && !isReadOnly; }
    // Runs `writes` as a group on the cache and, outside a gathering, writes it; throws what
    // `writes` throws, having undone it.
    void RunGroup(const std::function<void()>& writes);
    // Writes every row and variable kept in memory in one transaction; never throws.
    void Flush();
    // Notes the row as changed in memory: a copy of it, or null for a row deleted.
    void MarkRow(const RecordType& type, std::int32_t rowID, const DataType* row);
    // The cached rows of the table, read from the file (with the kept rows over them) when the
    // cache has lost them.
    Rows& CachedTable(const RecordType& type);
    // Puts the kept rows of the table over rows read from the file.
    void Overlay(const std::string& table, Rows& rows) const;
    void NoteUnsaved(const std::string& why);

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
    };
    std::vector<PendingRecord> pending_;
    // Changed in memory, not yet in the file: copies of rows by table and id (null when the
    // row is deleted), and variables by name.
    struct KeptRows {
        const RecordType* type = nullptr;
        std::map<std::int32_t, std::shared_ptr<DataType>> rows;
    };
    std::map<std::string, KeptRows> keptRows_;
    std::map<std::string, DataVariable> keptVariables_;
    // Groups running (a group inside another joins it) and gatherings held.
    int groupDepth_ = 0;
    int gatherings_ = 0;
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
