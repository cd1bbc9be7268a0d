// libFuzzer target of the JSON reader and the typed containers built on it. Any input must give
// a tree, no node or a ParseError (never a crash, a hang or unbounded memory), and a tree must
// read back equal from its own compact text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "util/JSONDict.h"
#include "util/JSONList.h"

namespace {

namespace json = platform::json;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_json_reader: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        if (auto node = json::Parse(text)) {
            const std::string written = json::Write(*node);
            // Escapes can make the text longer than the input; that is no reason to refuse it.
            json::ReadLimits roomy;
            roomy.maxBytes = written.size();
            auto again = json::Parse(written, roomy);
            if (!again || !(*again == *node)) Fail("the written tree does not read back equal");
            if (json::Write(*again) != written) Fail("writing is not stable");
            (void)node->AsInt();
            (void)node->AsFloat();
            (void)node->Value();
        }
    } catch (const json::ParseError&) {
    }
    try {
        JSONDict::String strings(text);
        // Written back, every value becomes a string member, which the map then holds quoted.
        JSONDict::String back(strings.ToJSON());
        if (back.size() != strings.size()) Fail("JSONDict::String lost entries");
        auto it = back.begin();
        for (const auto& [key, value] : strings) {
            if (it->first != key || it->second != json::Write(json::Node(value)))
                Fail("JSONDict::String does not read its own text back");
            ++it;
        }
        (void)JSONDict::Int(text).ToJSON();
        (void)JSONDict::Float(text).ToJSON();
    } catch (const json::ParseError&) {
    } catch (const std::invalid_argument&) {  // a repeated member name
    }
    try {
        (void)JSONList::Int(text).ToJSON();
        (void)JSONList::String(text).ToJSON();
        (void)JSONList::Vector(text).ToJSON();
    } catch (const json::ParseError&) {
    }
    return 0;
}
