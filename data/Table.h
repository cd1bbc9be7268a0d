#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sql/Record.h"

// One column as SQLite's table information reports it. Only `name` is used by the stores.
class Column : public platform::sql::Record {
public:
    std::string name;
    // The declared SQL type.
    std::string type;
    std::int32_t notnull = 0;
    // Position in the primary key, 0 when not part of it.
    std::int32_t pk = 0;

    static constexpr const char* kTableName = "pragma_table_info";
    static void DescribeFields(platform::sql::FieldList<Column>& f) {
        f.Add("name", &Column::name)
            .Add("type", &Column::type)
            .Add("notnull", &Column::notnull)
            .Add("pk", &Column::pk);
    }
};

// A table present in a store's database, with its columns in the database's order.
class Table : public platform::sql::Record {
public:
    std::string name;
    std::vector<Column> columns;

    static constexpr const char* kTableName = "sqlite_master";
    static void DescribeFields(platform::sql::FieldList<Table>& f) { f.Add("name", &Table::name); }
};
