#pragma once

#include <cstdint>

#include "platform/sql/Record.h"

// Base of every record type of the data stores: one row of the table named after the type.
class DataType : public platform::sql::Record {
public:
    // Row id and primary key; 0 while the record has no row yet.
    std::int32_t id = 0;
};
