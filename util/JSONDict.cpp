/*
 * Converts between JSON object texts and insertion-ordered maps. The constructors share Fill and
 * the ToJSON methods share Write; each class supplies only the small function that turns a
 * member's value into its own type or back into a node.
 */
#include "util/JSONDict.h"

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

namespace JSONDict {
namespace {

namespace json = platform::json;

template <typename Map, typename Read>
void Fill(Map& map, std::optional<std::string_view> text, Read read) {
    if (!text) return;
    auto node = json::Parse(*text);
    if (!node || !node->IsObject()) return;
    // Add throws on a repeated name, and as this runs inside a constructor, no half-filled map
    // reaches the caller.
    for (const json::Member& member : *node->AsObject())
        map.Add(member.name, read(member.value));
}

template <typename Map, typename MakeNode>
std::string Write(const Map& map, MakeNode make) {
    json::Node object = json::Node::MakeObject();
    for (const auto& [key, value] : map)
        object.Add(key, make(value));
    return json::Write(object);
}

}  // namespace

String::String(std::optional<std::string_view> jsonString) {
    Fill(*this, jsonString, [](const json::Node& n) { return json::Write(n); });
}

std::string String::ToJSON() const {
    // The stored text becomes a JSON string whatever it holds: a member read from the number 5 is
    // kept as 5 and written as "5", in quotes.
    return Write(*this, [](const std::string& v) { return json::Node(v); });
}

Int::Int(std::optional<std::string_view> jsonString) {
    Fill(*this, jsonString, [](const json::Node& n) { return n.AsInt(); });
}

std::string Int::ToJSON() const {
    return Write(*this, [](std::int32_t v) { return json::Node::Number(v); });
}

Float::Float(std::optional<std::string_view> jsonString) {
    Fill(*this, jsonString, [](const json::Node& n) { return n.AsFloat(); });
}

std::string Float::ToJSON() const {
    return Write(*this, [](float v) { return json::Node::Number(v); });
}

}  // namespace JSONDict
