#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

// A list that writes itself as a JSON array.
class IJSONList {
public:
    virtual ~IJSONList() = default;
    virtual std::string ToJSON() const = 0;
};

// Lists filled from a JSON array text. An absent text, a blank one, or one that is not an array
// gives an empty list; the reader's two failures (platform::json::ParseError) pass through.
namespace JSONList {

// Each element read as an integer (a number, or a string holding one; else 0).
class Int : public std::vector<std::int32_t>, public IJSONList {
public:
    using std::vector<std::int32_t>::vector;
    Int() = default;
    explicit Int(std::optional<std::string_view> jsonString);
    // An array of numbers.
    std::string ToJSON() const override;
};

// Each element's compact JSON text: string elements keep their quotes, objects give their JSON
// text for the caller to parse again.
class String : public std::vector<std::string>, public IJSONList {
public:
    using std::vector<std::string>::vector;
    String() = default;
    explicit String(std::optional<std::string_view> jsonString);
    // An array of strings.
    std::string ToJSON() const override;
};

// Each element is an array whose items 0, 1, 2 are read as floats into x, y, z; missing items
// stay 0, later ones are ignored, and an element that is not an array gives (0, 0, 0).
class Vector : public std::vector<glm::vec3>, public IJSONList {
public:
    using std::vector<glm::vec3>::vector;
    Vector() = default;
    explicit Vector(std::optional<std::string_view> jsonString);
    // An array of three-item arrays of strings holding the decimal text of x, y and z
    // ((1.5, 0, -2) gives ["1.5","0","-2"]), which the reading above turns back into numbers.
    std::string ToJSON() const override;
};

}  // namespace JSONList
