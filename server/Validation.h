#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

// A whole number written as plain decimal digits (a leading '-' only where `min` is negative),
// within [min, max]. Blanks, signs, fractions and exponents are refused: the game writes
// integers as plain digits, so anything else did not come from it.
std::optional<std::int32_t> ParseInteger(std::string_view text, std::int32_t min, std::int32_t max);

// A duration in seconds as the game writes a float: digits with at most one fraction, whose
// separator is '.' or ',' because it follows the player's locale. Within [0, max].
std::optional<double> ParseSeconds(std::string_view text, double max);

// Valid UTF-8 of at most maxBytes, with no control character (C0, DEL, C1) and none of the
// invisible characters that reorder or break the text around it (line and paragraph separators,
// bidirectional embeddings, overrides and isolates).
bool IsPlainText(std::string_view text, std::size_t maxBytes);

// The most characters a nickname may have; a rating row has room for about this many.
inline constexpr std::size_t kMaxNicknameChars = 32;

// Plain text of 1 to kMaxNicknameChars characters that is not all blanks.
bool IsValidNickname(std::string_view text);

}  // namespace server
