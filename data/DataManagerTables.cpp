/*
 * Reads and writes rows of the data stores in one of two ways. A direct write goes to the database
 * and then to the cached table, if there is one. A kept write changes the cache and leaves a mark
 * in keptRows_ or keptVariables_, which Flush writes out later. RunGroup brackets kept writes, so
 * a failure restores the earlier marks and rebuilds the cache. Direct groups given to Record wait
 * in pending_ until they succeed, oldest first.
 */
#include <algorithm>
#include <set>
#include <stdexcept>
#include <variant>

#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/sql/RecordRegistry.h"

namespace sql = platform::sql;

// Compares the address as well as the key, so a type passes just when it is the very object held
// in namespaceTypes_.
const sql::RecordType& DataManager::Checked(const RecordType& type) {
    auto it = namespaceTypes_.find(type.type());
    if (it == namespaceTypes_.end() || it->second != &type) {
        throw DataManagerException("Unknown data type '" + type.name() + "'");
    }
    return type;
}

void DataManager::RequireWritable() const {
    if (isReadOnly) throw DataManagerException("Database is readable only");
}

// Null means that caching is off or the table is not loaded, not that the table is empty.
DataManager::Rows* DataManager::CacheEntry(const std::string& table) {
    if (!enableDataCaching) return nullptr;
    auto it = cache_.find(table);
    return it == cache_.end() ? nullptr : &it->second;
}

DataManager::Rows DataManager::TableData(const RecordType& type) {
    if (Rows* cached = CacheEntry(type.name())) return *cached;
    Rows rows;
    for (auto& record : Db().Query(type, "SELECT * FROM " + sql::QuoteIdentifier(type.name()))) {
        rows.push_back(std::static_pointer_cast<DataType>(std::move(record)));
    }
    return rows;
}

std::shared_ptr<DataType> DataManager::RowData(const RecordType& type, std::int32_t rowID) {
    const std::string missing = "No row with ID " + std::to_string(rowID);
    // A loaded table is taken as complete: a miss throws without asking the database, where a row
    // deleted by a kept write may still exist.
    if (CacheEntry(type.name())) {
        std::int32_t index = 0;
        if (auto row = RowFromCache(type, rowID, index)) return row;
        throw DataManagerException(missing);
    }
    auto rows =
        Db().Query(type, "SELECT * FROM " + sql::QuoteIdentifier(type.name()) + " WHERE id = ?",
                   {std::int64_t{rowID}});
    if (rows.empty()) throw DataManagerException(missing, rowID);
    return std::static_pointer_cast<DataType>(std::move(rows.front()));
}

std::shared_ptr<DataType> DataManager::RowFromCache(const RecordType& type, std::int32_t rowID,
                                                    std::int32_t& index) {
    index = 0;
    auto it = cache_.find(type.name());
    if (it == cache_.end()) return nullptr;
    const Rows& rows = it->second;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->id == rowID) {
            index = static_cast<std::int32_t>(i);
            return rows[i];
        }
    }
    return nullptr;
}

// Highest id in use, or 0 for an empty table. In a group the larger of file and cache counts: file
// 40 and cache 42 give 42. An id deleted only in the cache is not reused while the file holds it.
std::int32_t DataManager::LastID(const RecordType& type) {
    std::int32_t last = 0;
    try {
        const auto value = Db().QueryValue("SELECT id FROM " + sql::QuoteIdentifier(type.name()) +
                                           " ORDER BY id DESC LIMIT 1");
        if (const auto* id = value ? std::get_if<std::int64_t>(&*value) : nullptr)
            last = static_cast<std::int32_t>(*id);
    } catch (const sql::Error&) {
        // Rows kept in memory are numbered from the cache alone when the file cannot be read.
        if (!groupDepth_) throw;
    }
    // Rows kept in memory are not in the file yet.
    if (groupDepth_) {
        for (const auto& row : CachedTable(type))
            last = std::max(last, row->id);
    }
    return last;
}

namespace {

// Makes a separate record field by field. Null fields are skipped and keep the value that Create
// gave them.
std::shared_ptr<DataType> Copy(const sql::RecordType& type, const sql::Record& row) {
    std::shared_ptr<sql::Record> copy = type.Create();
    for (const sql::Field& field : type.fields()) {
        sql::Value value = field.get(row);
        if (!std::holds_alternative<std::monostate>(value)) field.set(*copy, std::move(value));
    }
    return std::static_pointer_cast<DataType>(copy);
}

}  // namespace

// Rows with id 0 are numbered in order, and the id is written into the caller's record. With a
// highest id of 7, a batch of 0, 0 becomes 8 and 9, and 9 is returned; an empty batch returns 7.
std::int32_t DataManager::AddRows(const RecordType& type, const Rows& rows) {
    RequireWritable();
    for (const auto& row : rows) {
        if (!row) throw std::invalid_argument("AddRowData: empty record of '" + type.name() + "'");
    }
    if (KeepsWrites() && !groupDepth_) {
        std::int32_t last = 0;
        RunGroup([&] { last = AddRows(type, rows); });
        return last;
    }
    std::int32_t last = LastID(type);
    if (groupDepth_) {
        Rows& cached = CachedTable(type);
        // Holds the cached ids and then the batch's own given ids, so both kinds of duplicate
        // throw before a record is changed: cache 1, 2 with a batch of 5, 5 fails on the second 5.
        std::set<std::int32_t> taken;
        for (const auto& row : cached)
            taken.insert(row->id);
        for (const auto& row : rows) {
            if (row->id != 0 && !taken.insert(row->id).second)
                throw DataManagerException("A row with ID " + std::to_string(row->id) +
                                           " is already in " + type.name());
        }
        for (const auto& row : rows) {
            if (row->id == 0) row->id = ++last;
            // The cache shares the caller's record while MarkRow stores a copy, so later changes
            // to the object show in reads but need UpdateRow to be saved.
            cached.push_back(row);
            MarkRow(type, row->id, row.get());
        }
        return last;
    }
    for (const auto& row : rows) {
        if (row->id == 0) row->id = ++last;
    }
    // An uncached table stays uncached, since an entry with just the new rows would pass for the
    // full table.
    auto it = cache_.find(type.name());
    for (const auto& row : rows) {
        Db().Insert(type, *row);
        // Mirrored row by row, so a batch that fails part-way leaves the cache matching the
        // rows that did reach the database.
        if (it != cache_.end()) it->second.push_back(row);
    }
    return last;
}

void DataManager::UpdateRow(const RecordType& type, const std::shared_ptr<DataType>& row) {
    RequireWritable();
    if (!row || row->id == 0) throw DataManagerException("Row data must have ID for updating");
    if (KeepsWrites() && !groupDepth_) {
        RunGroup([&] { UpdateRow(type, row); });
        return;
    }
    bool rowExists = false;
    if (groupDepth_) {
        Rows& cached = CachedTable(type);
        std::int32_t index = 0;
        if (RowFromCache(type, row->id, index)) {
            cached[static_cast<std::size_t>(index)] = row;
            MarkRow(type, row->id, row.get());
            return;
        }
        // A row left out of the cache (DeleteRowFromCache) that the file still holds, and that
        // no kept write has deleted.
        const auto kept = keptRows_.find(type.name());
        if (kept != keptRows_.end() && kept->second.rows.count(row->id)) return;
        rowExists =
            Db().QueryValue("SELECT 1 FROM " + sql::QuoteIdentifier(type.name()) + " WHERE id = ?",
                            {std::int64_t{row->id}})
                .has_value();
        if (!rowExists) return;
        MarkRow(type, row->id, row.get());
    } else {
        Db().Update(type, *row);
        rowExists = Db().Changes() > 0;
    }
    auto it = cache_.find(type.name());
    if (it == cache_.end()) return;
    std::int32_t index = 0;
    if (RowFromCache(type, row->id, index)) {
        it->second[static_cast<std::size_t>(index)] = row;
    } else if (rowExists) {
        // A row missing from the cache but present in the table comes first; an id that is in
        // neither stays out, so the cache never shows a row the database does not have.
        it->second.insert(it->second.begin(), row);
    }
}

void DataManager::DeleteRow(const RecordType& type, std::int32_t rowID) {
    if (KeepsWrites() && !groupDepth_) {
        RunGroup([&] { DeleteRow(type, rowID); });
        return;
    }
    if (groupDepth_) {
        // Loads the table if needed: without an entry, TableData and RowData would read the file
        // and still find the row.
        CachedTable(type);
        RemoveFromCache(type, rowID);
        // Replaces an earlier mark for the same id, so a row added and then deleted leaves just
        // the delete.
        MarkRow(type, rowID, nullptr);
        return;
    }
    std::shared_ptr<sql::Record> blank = type.Create();
    static_cast<DataType&>(*blank).id = rowID;
    Db().Delete(type, *blank);
    RemoveFromCache(type, rowID);
}

void DataManager::RemoveFromCache(const RecordType& type, std::int32_t rowID) {
    auto it = cache_.find(type.name());
    if (it == cache_.end()) return;
    auto& rows = it->second;
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        if ((*row)->id == rowID) {
            rows.erase(row);
            return;
        }
    }
}

void DataManager::ResetCache(const RecordType& type) {
    Rows rows = TableData(type);
    cache_[type.name()] = std::move(rows);
}

// Keeps one final state per id, with null meaning deletion: updating row 7 twice and then deleting
// it leaves one null. A copy is stored so that later changes to the caller's record do not slip
// into the next Flush.
void DataManager::MarkRow(const RecordType& type, std::int32_t rowID, const DataType* row) {
    KeptRows& kept = keptRows_[type.name()];
    kept.type = &type;
    kept.rows[rowID] = row ? Copy(type, *row) : nullptr;
}

// Fills a local vector first, so a failed query leaves no partial entry. The file lags behind kept
// writes, hence the overlay before the rows become visible.
DataManager::Rows& DataManager::CachedTable(const RecordType& type) {
    auto it = cache_.find(type.name());
    if (it != cache_.end()) return it->second;
    Rows rows;
    for (auto& record : Db().Query(type, "SELECT * FROM " + sql::QuoteIdentifier(type.name())))
        rows.push_back(std::static_pointer_cast<DataType>(std::move(record)));
    Overlay(type.name(), rows);
    return cache_[type.name()] = std::move(rows);
}

void DataManager::Overlay(const std::string& table, Rows& rows) const {
    const auto kept = keptRows_.find(table);
    if (kept == keptRows_.end()) return;
    // File rows 1, 2, 3 with marks for 2 deleted, 3 changed and 9 added come out as 1, the kept 3,
    // and 9.
    for (const auto& [id, row] : kept->second.rows) {
        auto at =
            std::find_if(rows.begin(), rows.end(),
                         [id = id](const std::shared_ptr<DataType>& r) { return r->id == id; });
        if (!row) {
            if (at != rows.end()) rows.erase(at);
            continue;
        }
        // A copy of the copy: the one kept must not change with what is done to the cache.
        auto shown = Copy(*kept->second.type, *row);
        if (at != rows.end()) {
            *at = std::move(shown);
        } else {
            rows.push_back(std::move(shown));
        }
    }
}

// Makes the writes all or nothing in memory. A nested call joins the outer group and has no
// rollback of its own: its writes are undone only if the exception leaves the outer call.
void DataManager::RunGroup(const std::function<void()>& writes) {
    if (groupDepth_) {
        writes();
        return;
    }
    // Copying the maps copies just pointers to the kept rows, which is enough because MarkRow
    // replaces a kept copy and does not edit it.
    auto rowsBefore = keptRows_;
    auto variablesBefore = keptVariables_;
    ++groupDepth_;
    try {
        writes();
    } catch (...) {
        --groupDepth_;
        // The group may have changed cached records in place: the cache is read again, with
        // what was kept before the group over it.
        keptRows_ = std::move(rowsBefore);
        keptVariables_ = std::move(variablesBefore);
        // Must follow the restoring of the marks, because CachedTable lays them over the file
        // rows.
        ReloadCache();
        throw;
    }
    --groupDepth_;
    // A Gathering postpones this to its end. Flush catches database errors itself, so the group
    // still counts as done and its marks stay for the next try.
    if (!gatherings_) Flush();
}

void DataManager::Flush() {
    // A group half applied is never written: it goes with its end.
    if (groupDepth_ || (keptRows_.empty() && keptVariables_.empty())) return;
    const bool retrying = !unsavedReason_.empty();
    try {
        sql::Connection& db = Db();
        std::optional<sql::Transaction> transaction;
        if (!db.InTransaction()) transaction.emplace(db);
        // Deletes in all tables go first, so a unique value held by a removed row is free for the
        // rows written after it.
        for (const bool deletes : {true, false}) {
            for (const auto& [table, kept] : keptRows_) {
                for (const auto& [id, row] : kept.rows) {
                    if (deletes != !row) continue;
                    if (!row) {
                        std::shared_ptr<sql::Record> blank = kept.type->Create();
                        static_cast<DataType&>(*blank).id = id;
                        db.Delete(*kept.type, *blank);
                        continue;
                    }
                    db.Update(*kept.type, *row);
                    // A mark does not say whether its row is new, so the insert follows an update
                    // that touched nothing.
                    if (db.Changes() == 0) db.Insert(*kept.type, *row);
                }
            }
        }
        for (const auto& [name, var] : keptVariables_)
            WriteVariable(var, StoredVariable(name).has_value());
        if (transaction) transaction->Commit();
    } catch (const std::exception& e) {
        NoteUnsaved(e.what());
        // On a full disk the log's own space, once copied into the file, takes the next ones.
        if (connection) connection->CheckpointSoon();
        return;
    }
    keptRows_.clear();
    keptVariables_.clear();
    if (retrying) platform::log::Line("Records: the kept writes are saved now");
    unsavedReason_.clear();
}

void DataManager::NoteUnsaved(const std::string& why) {
    // One line per new reason: a game that cannot save at all would otherwise log at every
    // round.
    if (unsavedReason_ == why) return;
    unsavedReason_ = why;
    platform::log::Line("Records: ", pendingRecords(),
                        " row(s), variable(s) or group(s) of writes kept to write at the next "
                        "save: ",
                        why);
}

// While at least one Gathering exists, finished groups are not flushed; the last to end writes
// them together. A null store makes it do nothing.
DataManager::Gathering::Gathering(DataManager* store) : store_(store) {
    if (store_) ++store_->gatherings_;
}

DataManager::Gathering::~Gathering() {
    if (store_ && --store_->gatherings_ == 0) store_->Flush();
}

// A group in pending_ counts as one however many rows it writes: 1 group, 2 variables and 4 marked
// rows give 7.
std::size_t DataManager::pendingRecords() const {
    std::size_t kept = pending_.size() + keptVariables_.size();
    for (const auto& [table, rows] : keptRows_)
        kept += rows.rows.size();
    return kept;
}

void DataManager::WriteTogether(const std::function<void()>& writes) {
    if (KeepsWrites()) {
        RunGroup(writes);
        return;
    }
    sql::Connection& db = Db();
    if (db.InTransaction()) {
        writes();
        return;
    }
    sql::Transaction transaction(db);
    writes();
    transaction.Commit();
}

void DataManager::ReloadCache() {
    if (!enableDataCaching) return;
    std::vector<std::string> names;
    for (const auto& [name, rows] : cache_)
        names.push_back(name);
    cache_.clear();
    for (const std::string& name : names) {
        // Variables starts empty and fills as names are read or set; LookUpVariable finds what is
        // absent here in keptVariables_ or the file.
        if (name == "Variables") {
            cache_[name] = {};
            continue;
        }
        const RecordType* type = sql::RecordRegistry::Global().Find(dataTypesNamespace, name);
        if (!type) continue;
        try {
            CachedTable(*type);
        } catch (const std::exception&) {
            // Without an entry the table is read again at its next write, or from the file by
            // each read, which says what is wrong.
        }
    }
}

// The function may run after this call has returned, and more than once, so what it captures must
// stay valid. A non-empty key replaces the waiting group of that key and goes last: A, B and then
// a new A give B, A. An empty key replaces nothing.
void DataManager::Record(const std::string& key, std::function<void()> writes) {
    if (KeepsWrites()) {
        try {
            RunGroup(writes);
        } catch (const std::exception& e) {
            platform::log::Line("Records: a group of writes failed and was undone: ", e.what());
        }
        return;
    }
    // The newer group of a key goes last: a group kept between the two (the end of the match
    // whose position the older one saved) must not undo it.
    std::erase_if(pending_, [&](const PendingRecord& p) { return !key.empty() && p.key == key; });
    pending_.push_back({key, std::move(writes)});
    WritePending();
}

// Stops at the first failure and leaves that group in front, so a later group never overtakes an
// older one that it may have to overwrite.
void DataManager::WritePending() {
    const bool retrying = !unsavedReason_.empty();
    while (!pending_.empty()) {
        try {
            WriteTogether(pending_.front().writes);
        } catch (const std::exception& e) {
            NoteUnsaved(e.what());
            return;
        }
        pending_.erase(pending_.begin());
    }
    if (retrying) platform::log::Line("Records: the kept writes are saved now");
    unsavedReason_.clear();
}

std::optional<std::string> DataManager::TakeUnsavedNotice() {
    if (pendingRecords() == 0 || unsavedNoticeGiven_) return std::nullopt;
    unsavedNoticeGiven_ = true;
    return unsavedReason_;
}

void DataManager::OnDestroy() {
    // A last try: the disk may have been freed since the last write.
    if (connection) {
        Flush();
        // With an empty queue WritePending would clear unsavedReason_ and log a success even when
        // Flush has just failed, so it is skipped.
        if (!pending_.empty()) WritePending();
    }
    if (pendingRecords() == 0) return;
    platform::log::Line("Records: ", pendingRecords(),
                        " row(s), variable(s) or group(s) of writes could not be saved before "
                        "the end: ",
                        unsavedReason_);
}
