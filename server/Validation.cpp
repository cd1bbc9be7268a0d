/*
 * Parses numbers and judges player text, answering none or false for malformed input. The two
 * number parsers check the characters first and leave the conversion to std::from_chars, which
 * ignores the locale. Both text checks go through CountPlain, which decodes one code point at a
 * time with NextCodePoint and stops at the first invalid or hidden one.
 */
#include "server/Validation.h"

#include <charconv>
#include <cmath>
#include <string>

namespace server {

namespace {

// Decodes one UTF-8 sequence at text[i], advancing i; none for an invalid sequence (overlong
// forms, surrogates and values beyond U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    // Without the unsigned cast, a byte such as 0xC3 would be negative where char is signed, and
    // would pass for ASCII in the test below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and ends as 3 * 64 + 0x29
        // = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, so it is refused as overlong. The upper bound
    // is needed because four bytes can carry values up to 0x1FFFFF.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += length;
    return cp;
}

bool IsHidden(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool IsBlank(char32_t cp) {
    return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B) ||
           cp == 0x202F || cp == 0x205F || cp == 0xFEFF;
}

// Counts the characters of plain text, or none when it is not plain.
std::optional<std::size_t> CountPlain(std::string_view text, std::size_t maxBytes, bool* allBlank) {
    if (text.size() > maxBytes) return std::nullopt;
    std::size_t count = 0;
    bool blank = true;
    for (std::size_t i = 0; i < text.size();) {
        const auto cp = NextCodePoint(text, i);
        if (!cp || IsHidden(*cp)) return std::nullopt;
        blank = blank && IsBlank(*cp);
        ++count;
    }
    // Written only on success; empty text gives a count of 0 with allBlank true.
    if (allBlank) *allBlank = blank;
    return count;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text, std::int32_t min,
                                         std::int32_t max) {
    // Eleven characters fit the longest 32-bit value, -2147483648, and keep the 64-bit conversion
    // below from overflowing. Leading zeros count towards the limit.
    if (text.empty() || text.size() > 11) return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative && min >= 0) return std::nullopt;
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> ParseSeconds(std::string_view text, double max) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::string normal(text);
    bool separator = false;
    std::size_t digits = 0;
    for (char& c : normal) {
        if (c == '.' || c == ',') {
            // "12,5" becomes "12.5", while ".5" and "1.2.3" are refused here.
            if (separator || digits == 0) return std::nullopt;
            separator = true;
            c = '.';
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (normal.back() == '.') return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (ec != std::errc{} || end != normal.data() + normal.size()) return std::nullopt;
    // No lower bound is tested because the loop lets no sign through.
    if (!std::isfinite(value) || value > max) return std::nullopt;
    return value;
}

bool IsPlainText(std::string_view text, std::size_t maxBytes) {
    return CountPlain(text, maxBytes, nullptr).has_value();
}

bool IsValidNickname(std::string_view text) {
    bool allBlank = true;
    // Four bytes is the longest UTF-8 character.
    const auto count = CountPlain(text, kMaxNicknameChars * 4, &allBlank);
    // The byte limit alone would admit 128 ASCII letters, so the characters are counted too.
    return count && *count >= 1 && *count <= kMaxNicknameChars && !allBlank;
}

}  // namespace server
