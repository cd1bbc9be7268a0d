/*
 * Looks up bookkeeping rows by scanning the table for a name, and overwrites one column of rows
 * that already exist.
 */
#include "data/DBInfo.h"

#include "platform/sql/Connection.h"

std::optional<DBInfoRecord> DBInfo::Get(const std::string& name) const {
    for (auto& row : connection_.Query<DBInfoRecord>("SELECT * FROM _db_info")) {
        if (row.name == name) return std::move(row);
    }
    return std::nullopt;
}

// Inserts nothing: a name without a row stays absent, which is why InitializeDatabaseInfo adds
// db_version to an empty table first.
void DBInfo::Set(const std::string& name, float value) {
    connection_.Execute("UPDATE _db_info SET number = ? WHERE name = ?",
                        {static_cast<double>(value), name});
}

void DBInfo::Set(const std::string& name, const std::string& value) {
    connection_.Execute("UPDATE _db_info SET text = ? WHERE name = ?", {value, name});
}
