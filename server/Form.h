#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// The fields of one request, names and values decoded.
class Form {
public:
    // More fields than any action sends means the request was not made by the game.
    static constexpr std::size_t kMaxFields = 32;

    // An "application/x-www-form-urlencoded" body (also a query string): pairs joined by '&',
    // name and value split at the first '=', '+' a blank and %XX a byte. None for a broken %
    // escape, an empty name, a name given twice (which value would count is anyone's guess) or
    // too many fields. Empty pieces ("a=1&&b=2") are skipped, as browsers do.
    static std::optional<Form> Parse(std::string_view body);
    // Fields already decoded (a query string split by the HTTP library), refused as Parse does.
    static std::optional<Form> FromPairs(std::vector<std::pair<std::string, std::string>> pairs);

    // The value of the field, or null when the request has none.
    const std::string* Find(std::string_view name) const;
    std::size_t size() const { return fields_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace server
