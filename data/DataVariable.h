#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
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

    // `number` truncated toward zero and held inside the 32-bit range (none as 0), so a damaged
    // or huge stored value never overflows the integer it is read into.
    std::int32_t WholeNumber() const {
        if (std::isnan(number)) return 0;
        if (number >= 2147483647.0f) return 2147483647;
        if (number <= -2147483648.0f) return -2147483647 - 1;
        return static_cast<std::int32_t>(number);
    }
    // The largest whole float below 2^31: a count never passes it, so WholeNumber always gives
    // a stored count back exactly.
    static constexpr std::int32_t kMaxCount = 2147483520;
    // The one way a count changes: `count + amount`, held between 0 and `most`, so a counter
    // neither wraps nor goes below nothing. A count in a whole-number column of a row may reach
    // the largest 32-bit value.
    static std::int32_t AddedCount(std::int64_t count, std::int64_t amount,
                                   std::int32_t most = kMaxCount) {
        const std::int64_t sum = std::max<std::int64_t>(count, 0) + amount;
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, most));
    }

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
