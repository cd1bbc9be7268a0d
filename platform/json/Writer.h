#pragma once

#include <string>

#include "platform/json/Node.h"

namespace platform::json {

// Compact JSON text of a node: no whitespace, members in their order, numbers as their decimal
// text. In strings only the quote, the backslash and control characters are escaped; every other
// byte (UTF-8 included) is written as it is.
std::string Write(const Node& node);
// Appends the compact text to `out`.
void WriteTo(const Node& node, std::string& out);
// Appends `text` as a quoted JSON string.
void WriteString(std::string_view text, std::string& out);

}  // namespace platform::json
