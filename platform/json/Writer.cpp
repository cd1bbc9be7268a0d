/*
 * Produces compact JSON text by appending to one output string that the caller owns. Write starts
 * with an empty string and passes it to WriteTo, which walks the tree depth first and calls itself
 * for each item and member value; strings and member names go through WriteString. Sharing the one
 * buffer spares a temporary string for every nested node.
 */
#include "platform/json/Writer.h"

namespace platform::json {

void WriteString(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a plain char may be signed: UTF-8 bytes from 0x80 up would then be
        // negative, fall below 0x20 and be escaped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        out.push_back('\\');
        switch (c) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '\b':
                out.push_back('b');
                break;
            case '\f':
                out.push_back('f');
                break;
            case '\n':
                out.push_back('n');
                break;
            case '\r':
                out.push_back('r');
                break;
            case '\t':
                out.push_back('t');
                break;
            default:
                out.append("u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

void WriteTo(const Node& node, std::string& out) {
    switch (node.kind()) {
        case Kind::Null:
            out.append("null");
            return;
        case Kind::Boolean:
            out.append(std::get<bool>(node.value_) ? "true" : "false");
            return;
        case Kind::Number:
            // Copied without a check, so the node must hold valid JSON number text.
            out.append(std::get<Node::NumberText>(node.value_).text);
            return;
        case Kind::String:
            WriteString(std::get<std::string>(node.value_), out);
            return;
        case Kind::Array: {
            out.push_back('[');
            bool first = true;
            for (auto& item : std::get<Array>(node.value_)) {
                // The comma goes before each item but the first, so an empty array gives [].
                if (!first) out.push_back(',');
                first = false;
                WriteTo(item, out);
            }
            out.push_back(']');
            return;
        }
        case Kind::Object: {
            out.push_back('{');
            bool first = true;
            for (auto& member : std::get<Object>(node.value_)) {
                if (!first) out.push_back(',');
                first = false;
                WriteString(member.name, out);
                out.push_back(':');
                WriteTo(member.value, out);
            }
            out.push_back('}');
            return;
        }
    }
}

std::string Write(const Node& node) {
    std::string out;
    WriteTo(node, out);
    return out;
}

}  // namespace platform::json
