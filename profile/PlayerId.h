#pragma once

#include <cstdint>
#include <optional>

class DataManager;

// The player's server id, kept in the variable "id". Its number is a 32-bit float, exact only up
// to 2^24, so the id is also written as decimal text in the same variable; a store written before
// that holds the number alone, which is then read.
namespace player_id {

// The ids a game server may hand out.
inline constexpr std::int64_t kFirst = 2;
inline constexpr std::int64_t kLast = 2'147'483'647;

// The stored id, 0 when there is none.
std::int32_t Stored(DataManager& metrics);
void Store(DataManager& metrics, std::int32_t id);
// `value` when it is a whole number from kFirst to kLast, else none.
std::optional<std::int32_t> Valid(double value);

}  // namespace player_id
