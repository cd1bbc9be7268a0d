#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/json/Node.h"

namespace platform::json {

inline constexpr std::string_view kQuotesMessage =
    "JSON Parse: Quotation marks seems to be messed up.";
inline constexpr std::string_view kClosingBracketsMessage = "JSON Parse: Too many closing brackets";

// A text the reader refuses. The message is one of the two above or names the limit exceeded.
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bounds on what one Parse call accepts, so that no answer can exhaust memory or the stack. With
// the defaults the worst text measured (a million object members) peaks at about 110 MB, the
// text included, and fails in a quarter of a second; the reader recurses at most maxDepth levels,
// and so do the writer and the destructor of any tree it built.
struct ReadLimits {
    std::size_t maxBytes = std::size_t{16} << 20;
    // Arrays and objects open at once.
    std::size_t maxDepth = 512;
    // Values of every kind, members' values included.
    std::size_t maxValues = 1'000'000;
};

// Reads JSON text (RFC 8259) into a tree. What the game's protocol and containers rely on:
// - Empty or blank text gives no node.
// - Well-formed JSON gives its tree, any value at the top level. A leading UTF-8 byte-order mark
//   is skipped; raw control characters inside strings are kept; an escaped lone surrogate becomes
//   U+FFFD.
// - A string still open at the end of the text throws ParseError(kQuotesMessage).
// - A closing bracket outside strings with no open bracket left throws
//   ParseError(kClosingBracketsMessage). Brackets are counted as they are met, quotes at the end,
//   so a surplus bracket before an open string reports the bracket.
// - Any other text that is not JSON (words, an HTML page, an unclosed object, a trailing comma,
//   mismatched bracket kinds) gives a single string node holding the whole text.
// - A text longer than maxBytes, nesting deeper than maxDepth or more than maxValues values throw
//   ParseError with a message naming the limit.
std::optional<Node> Parse(std::string_view text, const ReadLimits& limits = {});

}  // namespace platform::json
