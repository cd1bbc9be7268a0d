/*
 * Reads, writes and caches the rows of a store's tables, and queues groups of writes so that
 * failed ones can be tried again. Reads use the cache entry of a table, keyed by the type's name,
 * and turn to SQL where there is none; writes reach the database first and are mirrored into the
 * entry afterwards. A group of writes passes from Record through WritePending to WriteTogether,
 * which runs it as one transaction and reloads the cache if it fails. The queue is written
 * strictly from the front, so a group that cannot be saved holds back those behind it.
 */
#include <algorithm>
#include <stdexcept>

#include "data/DataManager.h"
#include "platform/core/Log.h"
#include "platform/sql/RecordRegistry.h"

namespace sql = platform::sql;

// The type must be the very object this store's map holds: another RecordType object under the
// same key is refused too.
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

// Null means that caching is off or that this table has no entry; callers then query the database.
// ReloadCache clears the map, so the pointer must not be kept across a failed write.
DataManager::Rows* DataManager::CacheEntry(const std::string& table) {
    if (!enableDataCaching) return nullptr;
    auto it = cache_.find(table);
    return it == cache_.end() ? nullptr : &it->second;
}

DataManager::Rows DataManager::TableData(const RecordType& type) {
    // The list is copied but its rows are shared pointers, so changing a row got here changes the
    // cached one.
    if (Rows* cached = CacheEntry(type.name())) return *cached;
    Rows rows;
    for (auto& record : Db().Query(type, "SELECT * FROM " + sql::QuoteIdentifier(type.name()))) {
        rows.push_back(std::static_pointer_cast<DataType>(std::move(record)));
    }
    return rows;
}

std::shared_ptr<DataType> DataManager::RowData(const RecordType& type, std::int32_t rowID) {
    const std::string missing = "No row with ID " + std::to_string(rowID);
    // An entry is taken as the whole table: a miss in it is not looked up in the database, and its
    // exception leaves rowID at 0.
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
    // The index is 0 both for a miss and for a hit on the first row, so only the returned pointer
    // tells them apart.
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

std::int32_t DataManager::LastID(const RecordType& type) {
    const auto value = Db().QueryValue("SELECT id FROM " + sql::QuoteIdentifier(type.name()) +
                                       " ORDER BY id DESC LIMIT 1");
    // An empty table gives 0, which makes 1 the first id AddRows hands out.
    if (!value) return 0;
    if (const auto* id = std::get_if<std::int64_t>(&*value)) return static_cast<std::int32_t>(*id);
    return 0;
}

std::int32_t DataManager::AddRows(const RecordType& type, const Rows& rows) {
    RequireWritable();
    // All rows are checked before any is numbered or inserted, so an empty record leaves the table
    // and the batch untouched.
    for (const auto& row : rows) {
        if (!row) throw std::invalid_argument("AddRowData: empty record of '" + type.name() + "'");
    }
    std::int32_t last = LastID(type);
    for (const auto& row : rows) {
        // Only rows with id 0 are numbered, in the caller's own objects. With 7 as the last id,
        // rows with ids 0, 20 and 0 become 8, 20 and 9, and 9 is returned.
        if (row->id == 0) row->id = ++last;
    }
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
    Db().Update(type, *row);
    // Read straight after the update, since a later statement would replace the count. An update
    // that matches no row is not an error here.
    const bool rowExists = Db().Changes() > 0;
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
    // The delete call takes a record, so a blank one carrying just the id stands for the row.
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
            // Erasing invalidates the iterator, so the loop must end here.
            return;
        }
    }
}

void DataManager::ResetCache(const RecordType& type) {
    // TableData answers from an existing entry, so the table is read afresh only once its entry is
    // gone, as in ReloadCache. Reading before assigning also means that a failed query leaves no
    // empty entry behind.
    Rows rows = TableData(type);
    cache_[type.name()] = std::move(rows);
}

void DataManager::WriteTogether(const std::function<void()>& writes) {
    sql::Connection& db = Db();
    // Inside an open transaction the writes simply join it; whoever opened it commits or rolls
    // back, and an exception passes through to them.
    if (db.InTransaction()) {
        writes();
        return;
    }
    try {
        sql::Transaction transaction(db);
        writes();
        transaction.Commit();
    } catch (...) {
        // The transaction has been rolled back by now; the cache may still show its writes.
        ReloadCache();
        throw;
    }
}

void DataManager::ReloadCache() {
    if (!enableDataCaching) return;
    // The names are copied before the clear so that just the tables cached until now are loaded
    // again.
    std::vector<std::string> names;
    for (const auto& [name, rows] : cache_)
        names.push_back(name);
    cache_.clear();
    for (const std::string& name : names) {
        // An empty entry is enough here, because GetVariable adds each variable when it is first
        // asked for.
        if (name == "Variables") {
            cache_[name] = {};
            continue;
        }
        const RecordType* type = sql::RecordRegistry::Global().Find(dataTypesNamespace, name);
        if (!type) continue;
        try {
            ResetCache(*type);
        } catch (const std::exception&) {
            // Without an entry the table is read from the file, which says what is wrong.
        }
    }
}

// A group with a non-empty key replaces the queued one with that key and keeps its place: with A
// and B waiting, a new A is still written before B. Groups with an empty key are always appended.
void DataManager::Record(const std::string& key, std::function<void()> writes) {
    auto queued = std::find_if(pending_.begin(), pending_.end(), [&](const PendingRecord& p) {
        return !key.empty() && p.key == key;
    });
    if (queued != pending_.end()) {
        queued->writes = std::move(writes);
    } else {
        pending_.push_back({key, std::move(writes), std::nullopt});
    }
    WritePending();
}

void DataManager::WritePending() {
    const bool retrying = !unsavedReason_.empty();
    while (!pending_.empty()) {
        try {
            // While this is set, variable look-ups leave out the kept values, which may be newer
            // than the group being written.
            writingPending_ = true;
            WriteTogether(pending_.front().writes);
            writingPending_ = false;
        } catch (const std::exception& e) {
            writingPending_ = false;
            // One line per new reason: a game that cannot save at all would otherwise log at
            // every round.
            if (unsavedReason_ != e.what()) {
                unsavedReason_ = e.what();
                platform::log::Line(
                    "Records: ", pending_.size(),
                    " group(s) of writes kept to write at the next save: ", unsavedReason_);
            }
            return;
        }
        // A group leaves the queue only after its writes went through; on failure the return above
        // keeps it and everything behind it.
        pending_.erase(pending_.begin());
    }
    if (retrying) platform::log::Line("Records: the kept writes are saved now");
    unsavedReason_.clear();
}

std::optional<std::string> DataManager::TakeUnsavedNotice() {
    // The reason is handed out once: with the flag set, later calls return nothing even while
    // writes are still waiting.
    if (pending_.empty() || unsavedNoticeGiven_) return std::nullopt;
    unsavedNoticeGiven_ = true;
    return unsavedReason_;
}

void DataManager::OnDestroy() {
    // A last try: the disk may have been freed since the last write.
    if (!pending_.empty() && connection) WritePending();
    if (pending_.empty()) return;
    platform::log::Line("Records: ", pending_.size(),
                        " group(s) of writes could not be saved before the end: ", unsavedReason_);
}
