#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/OrderedDict.h"

// A map that writes itself as a JSON object.
class IJSONDict {
public:
    virtual ~IJSONDict() = default;
    virtual std::string ToJSON() const = 0;
};

// Insertion-ordered maps filled from the members of a JSON object text. An absent text, a blank
// one, or one that is not an object gives an empty map; a repeated member name throws
// std::invalid_argument; the reader's two failures (platform::json::ParseError) pass through.
namespace JSONDict {

// Each member's compact JSON text: a number gives its digits, an array or object its JSON text,
// and a string keeps its quotes and escapes (the string Ann is the five characters "Ann").
class String : public Korvi::Utils::OrderedDict<std::string>, public IJSONDict {
public:
    String() = default;
    explicit String(std::optional<std::string_view> jsonString);
    // An object with one string member per entry.
    std::string ToJSON() const override;
};

// Each member read as an integer (a number, or a string holding one; else 0).
class Int : public Korvi::Utils::OrderedDict<std::int32_t>, public IJSONDict {
public:
    Int() = default;
    explicit Int(std::optional<std::string_view> jsonString);
    std::string ToJSON() const override;
};

// Each member read as a float.
class Float : public Korvi::Utils::OrderedDict<float>, public IJSONDict {
public:
    Float() = default;
    explicit Float(std::optional<std::string_view> jsonString);
    // NaN and infinities, which JSON cannot hold, are written as null.
    std::string ToJSON() const override;
};

}  // namespace JSONDict
