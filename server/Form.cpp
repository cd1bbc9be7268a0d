/*
 * Turns URL-encoded text into decoded name and value pairs. Parse cuts the body at '&' and '=',
 * decodes both halves and passes the pairs to FromPairs, which applies the checks shared with
 * callers whose fields are already decoded. A single bad field refuses the whole form.
 */
#include "server/Form.h"

namespace server {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape needs three characters: "%4" at the end leaves 2 and is refused before
            // text[i + 2] is read.
            if (text.size() - i < 3) return std::nullopt;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%2B" gives 2 * 16 + 11 = 43, a '+' that is not turned into a blank.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<Form> Form::Parse(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view piece = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (piece.empty()) continue;
        const std::size_t eq = piece.find('=');
        // Splitting comes before decoding, so %26 and %3D stay data; a piece without '=' gets an
        // empty value.
        auto name = Decode(piece.substr(0, eq));
        auto value =
            Decode(eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        pairs.emplace_back(std::move(*name), std::move(*value));
        if (pairs.size() > kMaxFields) return std::nullopt;
    }
    return FromPairs(std::move(pairs));
}

std::optional<Form> Form::FromPairs(std::vector<std::pair<std::string, std::string>> pairs) {
    if (pairs.size() > kMaxFields) return std::nullopt;
    Form form;
    for (auto& [name, value] : pairs) {
        // Names are compared decoded, so "a=1&%61=2" counts as a name given twice.
        if (name.empty() || form.Find(name)) return std::nullopt;
        form.fields_.emplace_back(std::move(name), std::move(value));
    }
    return form;
}

const std::string* Form::Find(std::string_view name) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) return &v;
    }
    return nullptr;
}

}  // namespace server
