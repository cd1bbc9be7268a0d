/*
 * Keeps the player's server id in one store variable, written as both number and text and read
 * from the text first, and tests whether a number can be such an id.
 */
#include "profile/PlayerId.h"

#include <charconv>
#include <cmath>
#include <string>

#include "data/DataManager.h"

namespace player_id {

std::int32_t Stored(DataManager& metrics) {
    const DataVariable var = metrics.GetVariable("id");
    if (var.text && !var.text->empty()) {
        std::int64_t value = 0;
        const char* end = var.text->data() + var.text->size();
        const auto [at, error] = std::from_chars(var.text->data(), end, value);
        // Text with trailing characters, an overflow or a value outside kFirst to kLast is passed
        // over, and the number part decides.
        if (error == std::errc() && at == end && value >= kFirst && value <= kLast)
            return static_cast<std::int32_t>(value);
    }
    return var.WholeNumber();
}

void Store(DataManager& metrics, std::int32_t id) {
    // As a float 16777217 becomes 16777216; the text keeps it exact.
    metrics.SetVariable(DataVariable("id", static_cast<float>(id), std::to_string(id)));
}

std::optional<std::int32_t> Valid(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    if (value < static_cast<double>(kFirst) || value > static_cast<double>(kLast))
        return std::nullopt;
    // The range test has to come first, since converting a double that does not fit is undefined.
    return static_cast<std::int32_t>(value);
}

}  // namespace player_id
