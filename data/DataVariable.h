#pragma once

#include <optional>
#include <string>

#include "data/DataType.h"

// A named value of the `Variables` table. Callers turn `number` into an integer by truncation
// toward zero.
class DataVariable : public DataType {
public:
    DataVariable() = default;
    DataVariable(std::string variableName, float value, std::optional<std::string> textValue)
        : name(std::move(variableName)), number(value), text(std::move(textValue)) {}

    std::string name;
    // Whole numbers are exact up to 2^24.
    float number = 0.0f;
    std::optional<std::string> text;

    static constexpr const char* kTableName = "Variables";
    static void DescribeFields(platform::sql::FieldList<DataVariable>& f) {
        f.Add("id", &DataVariable::id)
            .Add("name", &DataVariable::name)
            .Add("number", &DataVariable::number)
            .Add("text", &DataVariable::text);
    }
};

// A variable a store must hold, with the values it starts with.
struct DataVariableInitializer {
    std::string name;
    float number = 0.0f;
    std::optional<std::string> text;
};
