#pragma once

#include <optional>
#include <string>

#include "platform/sql/Record.h"

namespace platform::sql {
class Connection;
}

// A row of a store's bookkeeping table `_db_info`. The row named "db_version" holds the schema
// version of the database in `number`.
class DBInfoRecord : public platform::sql::Record {
public:
    std::string name;
    float number = 0.0f;
    std::optional<std::string> text;

    static constexpr const char* kTableName = "_db_info";
    static void DescribeFields(platform::sql::FieldList<DBInfoRecord>& f) {
        f.Add("name", &DBInfoRecord::name)
            .Add("number", &DBInfoRecord::number, platform::sql::ColumnType::Integer)
            .Add("text", &DBInfoRecord::text);
    }
};

// Reads and writes the bookkeeping table of one store.
class DBInfo {
public:
    explicit DBInfo(platform::sql::Connection& connection) : connection_(connection) {}

    // The first row named `name`, or none.
    std::optional<DBInfoRecord> Get(const std::string& name) const;
    void Set(const std::string& name, float value);
    void Set(const std::string& name, const std::string& value);

private:
    platform::sql::Connection& connection_;
};
