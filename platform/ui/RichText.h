#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace platform::ui {

// One character of a label with the style its markup gives it.
struct StyledChar {
    char32_t codepoint;
    bool bold;
    std::optional<glm::vec4> color;
};

// Decodes UTF-8; malformed bytes become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

// The characters of a label. With `rich`, the tags <color=#RRGGBB> (also #RGB, #RRGGBBAA),
// </color>, <b> and </b> style what they enclose and are not shown; they nest. Anything else
// that looks like a tag is shown as it is written, and so is all markup when `rich` is false.
std::vector<StyledChar> ParseRichText(std::string_view text, bool rich, bool bold);

}  // namespace platform::ui
