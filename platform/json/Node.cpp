/*
 * Holds a JSON value as one variant and converts it to and from C++ numbers and text. Numbers are
 * stored as text, so digits passed to FromNumberText are kept as given, and AsDouble parses them
 * again at each call. AsInt and AsFloat build on AsDouble and limit its result to their own range.
 * Reading is lenient, with zero for what is not a number, while adding to a node of the wrong kind
 * throws.
 */
#include "platform/json/Node.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/json/Writer.h"

namespace platform::json {
namespace {

// Takes form feed and vertical tab besides the four blanks of JSON, and does not depend on the
// current locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// from_chars reports overflow and underflow alike; tell them apart by the decimal magnitude of
// the first significant digit.
double OutOfRangeValue(std::string_view text) {
    // The magnitude is the number of integer digits from the first non-zero one, or minus the
    // number of zeros after the point when there is none: 123.4 gives 3 and 0.001 gives -2.
    bool negative = !text.empty() && text.front() == '-';
    std::size_t i = negative ? 1 : 0;
    long long magnitude = 0;
    bool significant = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (text[i] != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            // With a non-zero digit before the point, the fraction cannot change the magnitude;
            // the loop further down only skips it to reach the exponent.
            if (significant) break;
            if (text[i] != '0') {
                significant = true;
                break;
            }
            --magnitude;
        }
        while (i < text.size() && IsDigit(text[i]))
            ++i;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Digits stop being added once the exponent reaches a thousand million, so an absurdly
            // long one cannot overflow while its sign still decides the result.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    const double huge = std::numeric_limits<double>::infinity();
    // The sign of the sum is enough, since only values far beyond either end of the range get
    // here. "1e400" gives 1 + 400, so infinity; "0.001e-400" gives -2 - 400, so zero.
    double value = (significant && magnitude + exponent > 0) ? huge : 0.0;
    return negative ? -value : value;
}

}  // namespace

// Accepts surrounding blanks, one leading plus and forms such as ".5" and "5.", which are looser
// than JSON. When it returns false, value is left untouched.
bool ParseNumber(std::string_view text, double& value) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars does not take a leading plus, so it is removed here. The check after it stops
    // "+-5" from passing as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    // Check the grammar first: from_chars would also take "inf", "nan" and hexadecimal forms.
    std::size_t i = (!text.empty() && text.front() == '-') ? 1 : 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so this refuses an empty text, a
    // lone sign and a lone point.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;

    double parsed = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars leaves parsed unchanged in this case, so the value has to be worked out from the
    // text. Too large or too small a number still counts as parsed.
    if (ec == std::errc::result_out_of_range) {
        value = OutOfRangeValue(text);
        return true;
    }
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

Node::Node(Array items) : value_(std::move(items)) {}
Node::Node(Object members) : value_(std::move(members)) {}
Node::Node(const Node&) = default;
Node::Node(Node&&) noexcept = default;
Node& Node::operator=(const Node&) = default;
Node& Node::operator=(Node&&) noexcept = default;
Node::~Node() = default;

std::string Node::IntegerText(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. No terminating zero is written; result.ptr marks the end.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

Node Node::Number(float value) {
    // JSON has no notation for infinity or NaN, so these give a default-constructed node instead.
    if (!std::isfinite(value)) return Node();
    char buffer[32];
    // Converting the float itself gives the shortest digits that read back as the same float: 0.1f
    // becomes "0.1", whereas widening it to double first would give "0.10000000149011612".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return FromNumberText(std::string(buffer, result.ptr));
}

Node Node::Number(double value) {
    if (!std::isfinite(value)) return Node();
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return FromNumberText(std::string(buffer, result.ptr));
}

// Stores the text without checking it. Text that ParseNumber refuses makes AsDouble return 0,
// while Value still returns it as it stands.
Node Node::FromNumberText(std::string text) {
    Node node;
    node.value_ = NumberText{std::move(text)};
    return node;
}

// Arrays and objects give an empty string here; ToJSON is the way to get their text.
std::string Node::Value() const {
    switch (kind()) {
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return std::get<bool>(value_) ? "true" : "false";
        case Kind::Number:
            return std::get<NumberText>(value_).text;
        case Kind::String:
            return std::get<std::string>(value_);
        case Kind::Array:
        case Kind::Object:
            break;
    }
    return {};
}

// A string is parsed like a number, so "12" in quotes reads as 12. Booleans, null, arrays and
// objects give 0, as does text that does not parse.
double Node::AsDouble() const {
    std::string_view text;
    if (auto* number = std::get_if<NumberText>(&value_)) {
        text = number->text;
    } else if (auto* string = std::get_if<std::string>(&value_)) {
        text = *string;
    } else {
        return 0.0;
    }
    double value = 0.0;
    return ParseNumber(text, value) ? value : 0.0;
}

std::int32_t Node::AsInt() const {
    const double value = AsDouble();
    if (std::isnan(value)) return 0;
    // Casting a double outside the int range is undefined, so both ends are clamped first. Values
    // in between lose their fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

float Node::AsFloat() const {
    const double value = AsDouble();
    constexpr double kMax = std::numeric_limits<float>::max();
    // A double beyond the float range must not reach the cast, which is undefined there, so it
    // becomes an infinity of the same sign.
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::size_t Node::Count() const {
    if (auto* items = AsArray()) return items->size();
    if (auto* members = AsObject()) return members->size();
    return 0;
}

// Searches from the front and returns the first match. Null means either that no member has the
// name or that this node is not an object.
const Node* Node::Find(std::string_view name) const {
    if (auto* members = AsObject()) {
        for (auto& member : *members) {
            if (member.name == name) return &member.value;
        }
    }
    return nullptr;
}

Node& Node::Add(Node item) {
    auto* items = AsArray();
    if (!items) throw std::logic_error("json::Node::Add(item) on a node that is not an array");
    items->push_back(std::move(item));
    return items->back();
}

Node& Node::Add(std::string name, Node value) {
    auto* members = AsObject();
    if (!members)
        throw std::logic_error("json::Node::Add(name, value) on a node that is not an object");
    // Nothing looks for an existing member of the same name: a second one is appended and counted
    // by Count, while Find keeps returning the first.
    members->push_back(Member{std::move(name), std::move(value)});
    return members->back().value;
}

std::string Node::ToJSON() const {
    return Write(*this);
}

bool operator==(const Node& a, const Node& b) {
    // Variants holding different alternatives are unequal, so the number 1 and the string "1" do
    // not match even though AsDouble gives 1 for both.
    return a.value_ == b.value_;
}

}  // namespace platform::json
