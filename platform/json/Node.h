#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform::json {

enum class Kind { Null, Boolean, Number, String, Array, Object };

class Node;
struct Member;

template <typename T>
concept NonBoolArithmetic = std::is_arithmetic_v<T> && !std::same_as<T, bool>;
template <typename T>
concept NonBoolIntegral = std::integral<T> && !std::same_as<T, bool>;

using Array = std::vector<Node>;
// Members in document order; a repeated name is kept as a second member.
using Object = std::vector<Member>;

// One value of a JSON tree. Numbers keep their decimal text, so a number read from a document is
// written back digit for digit and never rounded through a binary float.
class Node {
public:
    // Defined below Member, which must be complete wherever the value is built.
    Node();  // null
    Node(std::nullptr_t);
    Node(bool value);
    Node(const char* text);
    Node(std::string text);
    Node(std::string_view text);
    // Numbers are made with Number(); this keeps Node(5) from quietly becoming true.
    Node(NonBoolArithmetic auto) = delete;
    Node(Array items);
    Node(Object members);

    static Node Number(NonBoolIntegral auto value) {
        return FromNumberText(IntegerText(static_cast<std::int64_t>(value)));
    }
    // The shortest text that reads back as the same float; NaN and infinities, which JSON cannot
    // hold, become null (as JavaScript writes them).
    static Node Number(float value);
    static Node Number(double value);
    // A number from its decimal text; the text must follow the JSON number grammar (checked by
    // the reader before it calls this).
    static Node FromNumberText(std::string text);
    static Node MakeArray();
    static Node MakeObject();

    Node(const Node&);
    Node(Node&&) noexcept;
    Node& operator=(const Node&);
    Node& operator=(Node&&) noexcept;
    ~Node();

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsBool() const { return kind() == Kind::Boolean; }
    bool IsNumber() const { return kind() == Kind::Number; }
    bool IsString() const { return kind() == Kind::String; }
    bool IsArray() const { return kind() == Kind::Array; }
    bool IsObject() const { return kind() == Kind::Object; }

    // The node as plain text: a string's characters (no quotes), the JSON text of a number, a
    // boolean or null, and the empty text for an array or an object.
    std::string Value() const;
    // A number, or a string holding a number (surrounding blanks and a leading '+' allowed);
    // anything else reads as 0. Fractions are cut toward zero and values beyond the 32-bit range
    // are held at its ends.
    std::int32_t AsInt() const;
    // As AsInt, without cutting; values beyond the float range read as infinities.
    float AsFloat() const;
    double AsDouble() const;
    bool AsBool() const { return IsBool() && std::get<bool>(value_); }

    // The items or members, or nullptr for other kinds.
    const Array* AsArray() const { return std::get_if<Array>(&value_); }
    Array* AsArray() { return std::get_if<Array>(&value_); }
    const Object* AsObject() const { return std::get_if<Object>(&value_); }
    Object* AsObject() { return std::get_if<Object>(&value_); }
    // Items of an array, members of an object, 0 otherwise.
    std::size_t Count() const;
    // The first member with that name, or nullptr (also when this is not an object).
    const Node* Find(std::string_view name) const;

    // Appends an item; the node must be an array (std::logic_error otherwise).
    Node& Add(Node item);
    // Appends a member, even if the name is taken; the node must be an object.
    Node& Add(std::string name, Node value);

    // Compact JSON text (no whitespace).
    std::string ToJSON() const;

    friend bool operator==(const Node& a, const Node& b);

private:
    struct NumberText {
        std::string text;
        friend bool operator==(const NumberText&, const NumberText&) = default;
    };
    static std::string IntegerText(std::int64_t value);

    // Order matches Kind.
    std::variant<std::nullptr_t, bool, NumberText, std::string, Array, Object> value_;

    friend void WriteTo(const Node& node, std::string& out);
};

struct Member {
    std::string name;
    Node value;
    friend bool operator==(const Member&, const Member&) = default;
};

inline Node::Node() = default;
inline Node::Node(std::nullptr_t) {}
inline Node::Node(bool value) : value_(value) {}
inline Node::Node(const char* text) : value_(std::string(text)) {}
inline Node::Node(std::string text) : value_(std::move(text)) {}
inline Node::Node(std::string_view text) : value_(std::string(text)) {}
inline Node Node::MakeArray() {
    return Node(Array{});
}
inline Node Node::MakeObject() {
    return Node(Object{});
}

// Reads a number from text: optional surrounding blanks, an optional sign, decimal digits with
// an optional fraction and exponent. False for anything else, including the words nan and inf;
// a value beyond the double range reads as an infinity, one below it as zero.
bool ParseNumber(std::string_view text, double& value);

}  // namespace platform::json
