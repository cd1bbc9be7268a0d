/*
 * Renders the ordered fields as text in three ways. CreateQueryString joins them raw, while
 * FormBody and UrlQuery share EncodedPairs, which encodes each key and value separately so that
 * the "=" and "&" it adds stay distinct from those inside the data.
 */
#include "profile/RequestData.h"

namespace {

bool IsAlphaNumeric(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string EncodedPairs(const RequestData& data, bool formEncoding) {
    std::string out;
    for (const auto& [key, value] : data) {
        // Even an empty key and value leave "=" in the output, so this test fails for the first
        // pair alone.
        if (!out.empty()) out += '&';
        out += PercentEncode(key, formEncoding);
        out += '=';
        out += PercentEncode(value, formEncoding);
    }
    return out;
}

}  // namespace

std::string PercentEncode(std::string_view text, bool formEncoding) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // The high half indexes kHex, so it must not be negative: byte 0xC3 gives 12 and 3, hence
        // "%C3".
        const auto c = static_cast<unsigned char>(ch);
        const bool kept = IsAlphaNumeric(c) || c == '-' || c == '.' || c == '_' ||
                          (formEncoding ? c == '*' : c == '~');
        if (kept) {
            out += ch;
        } else if (c == ' ' && formEncoding) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> RequestData::CreateQueryString() const {
    if (empty()) return std::nullopt;
    std::string out;
    bool first = true;
    for (const auto& [key, value] : *this) {
        if (!first) out += '&';
        first = false;
        out += key;
        out += '=';
        out += value;
    }
    return out;
}

std::string RequestData::FormBody() const {
    return EncodedPairs(*this, true);
}

std::string RequestData::UrlQuery() const {
    return EncodedPairs(*this, false);
}
