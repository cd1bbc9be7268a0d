/*
 * Converts between UTF-8 and code points, and turns label markup into styled characters.
 * ParseRichText decodes the whole text first, then walks the code points once while keeping a bold
 * depth and a stack of colours. A recognised tag changes that state and yields no character; every
 * other character is emitted with the style in force at that point. The functions share no state
 * between calls.
 */
#include "platform/ui/RichText.h"

#include <cctype>

namespace platform::ui {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Each step consumes at least one byte and yields one code point, so the byte count is an
    // upper bound.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        int len = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the text is malformed, and this check also keeps the
        // loop below within bounds.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are malformed too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                   (len == 4 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
            ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only one byte, so a good character after a broken lead survives: E2 41 gives
            // U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Expects valid code points such as DecodeUtf8 yields; surrogates and values past 0x10FFFF are not
// checked for.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// Gives no value without the leading #, on a non-hex digit, or for a digit count other than 3, 4,
// 6 or 8. Forms without alpha digits are opaque.
std::optional<glm::vec4> ParseHexColor(std::u32string_view hex) {
    if (hex.empty() || hex[0] != U'#') return std::nullopt;
    hex.remove_prefix(1);
    std::vector<int> d;
    for (char32_t c : hex) {
        const int v = HexDigit(c);
        if (v < 0) return std::nullopt;
        d.push_back(v);
    }
    auto pair = [&](std::size_t i) { return (d[i] * 16 + d[i + 1]) / 255.0f; };
    // Multiplying by 17 doubles the digit, so 8 becomes 0x88 and F becomes 0xFF, the full 1.0.
    auto single = [&](std::size_t i) { return (d[i] * 17) / 255.0f; };
    switch (d.size()) {
        case 3:
            return glm::vec4(single(0), single(1), single(2), 1.0f);
        case 4:
            return glm::vec4(single(0), single(1), single(2), single(3));
        case 6:
            return glm::vec4(pair(0), pair(2), pair(4), 1.0f);
        case 8:
            return glm::vec4(pair(0), pair(2), pair(4), pair(6));
        default:
            return std::nullopt;
    }
}

}  // namespace

// The bold argument is a base style: </b> lowers only the depth counted from tags and cannot
// switch it off.
std::vector<StyledChar> ParseRichText(std::string_view text, bool rich, bool bold) {
    const std::u32string chars = DecodeUtf8(text);
    std::vector<StyledChar> out;
    out.reserve(chars.size());
    int boldDepth = 0;
    std::vector<glm::vec4> colors;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (rich && chars[i] == U'<') {
            const std::size_t close = chars.find(U'>', i + 1);
            if (close != std::u32string::npos) {
                const std::u32string_view tag(chars.data() + i + 1, close - i - 1);
                bool known = true;
                if (tag == U"b") {
                    ++boldDepth;
                } else if (tag == U"/b") {
                    // An unmatched closing tag is still recognised, so it is hidden and changes
                    // nothing.
                    if (boldDepth > 0) --boldDepth;
                } else if (tag == U"/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.starts_with(U"color=")) {
                    std::u32string_view value = tag.substr(6);
                    // The length check stops a single quote mark from counting as both the opening
                    // and the closing one.
                    if (value.size() >= 2 && value.front() == U'"' && value.back() == U'"') {
                        value = value.substr(1, value.size() - 2);
                    }
                    if (auto c = ParseHexColor(value)) {
                        colors.push_back(*c);
                    } else {
                        known = false;
                    }
                } else {
                    known = false;
                }
                if (known) {
                    // The loop's own increment then steps past the closing bracket.
                    i = close;
                    continue;
                }
            }
        }
        // An unknown tag loses only its special meaning: just the < is emitted here and scanning
        // resumes right after it. In "< b <b>x" the first bracket pairs with the final >, fails as
        // a tag and is shown, and the later <b> still takes effect.
        StyledChar sc{chars[i], bold || boldDepth > 0, std::nullopt};
        if (!colors.empty()) sc.color = colors.back();
        out.push_back(sc);
    }
    return out;
}

}  // namespace platform::ui
