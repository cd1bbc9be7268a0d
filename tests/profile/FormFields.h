#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_profile {

// The pairs of a form body or URL query, decoded ('+' and %XX), in order: what a server reads.
inline std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& text) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        pairs.emplace_back(decode(pair.substr(0, eq)),
                           eq == std::string::npos ? std::string() : decode(pair.substr(eq + 1)));
        start = end + 1;
    }
    return pairs;
}

// The value of the first field named `key`, or "" when there is none.
inline std::string Field(const std::string& text, const std::string& key) {
    for (const auto& [k, v] : DecodeForm(text)) {
        if (k == key) return v;
    }
    return std::string();
}

}  // namespace testing_profile
