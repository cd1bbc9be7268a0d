/*
 * Converts between JSON array texts and lists of integers, strings or three-part vectors. Fill and
 * Write hold the shared parsing and building, and each class passes in the conversion of a single
 * item. Items keep their order, and a text that is absent or not an array leaves the list empty.
 */
#include "util/JSONList.h"

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

namespace JSONList {
namespace {

namespace json = platform::json;

template <typename List, typename Read>
void Fill(List& list, std::optional<std::string_view> text, Read read) {
    if (!text) return;
    auto node = json::Parse(*text);
    if (!node || !node->IsArray()) return;
    list.reserve(node->Count());
    for (const json::Node& item : *node->AsArray())
        list.push_back(read(item));
}

template <typename List, typename MakeNode>
std::string Write(const List& list, MakeNode make) {
    json::Array items;
    items.reserve(list.size());
    for (const auto& value : list)
        items.push_back(make(value));
    return json::Write(json::Node(std::move(items)));
}

}  // namespace

Int::Int(std::optional<std::string_view> jsonString) {
    Fill(*this, jsonString, [](const json::Node& n) { return n.AsInt(); });
}

std::string Int::ToJSON() const {
    return Write(*this, [](std::int32_t v) { return json::Node::Number(v); });
}

String::String(std::optional<std::string_view> jsonString) {
    // Items are kept as JSON text, so a string item retains its quotes, and ToJSON then escapes
    // them inside a new string.
    Fill(*this, jsonString, [](const json::Node& n) { return json::Write(n); });
}

std::string String::ToJSON() const {
    return Write(*this, [](const std::string& v) { return json::Node(v); });
}

Vector::Vector(std::optional<std::string_view> jsonString) {
    Fill(*this, jsonString, [](const json::Node& n) {
        // Starts at zero so that missing parts stay 0: [1, 2] gives (1, 2, 0), [1, 2, 3, 4] gives
        // (1, 2, 3), and an item that is not an array gives a zero vector rather than being
        // dropped.
        glm::vec3 v(0.0f);
        if (const json::Array* items = n.AsArray()) {
            for (std::size_t i = 0; i < 3 && i < items->size(); ++i)
                v[static_cast<int>(i)] = (*items)[i].AsFloat();
        }
        return v;
    });
}

std::string Vector::ToJSON() const {
    // Each vector becomes an inner array of three numbers, the form the constructor reads.
    return Write(*this, [](const glm::vec3& v) {
        json::Array xyz;
        for (int i = 0; i < 3; ++i)
            xyz.push_back(json::Node(json::Node::Number(v[i]).Value()));
        return json::Node(std::move(xyz));
    });
}

}  // namespace JSONList
