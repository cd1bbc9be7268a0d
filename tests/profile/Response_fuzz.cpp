// libFuzzer target of the client's reading of a server answer. Any body must fill the response
// or leave it as it was, or be refused by the JSON reader's ParseError (never a crash, a hang
// or unbounded memory).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/json/Reader.h"
#include "profile/HTTPClient.h"
#include "profile/ResponseData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    ResponseData response;
    try {
        HTTPClient::ParseJSONResponse(body, response);
    } catch (const platform::json::ParseError&) {
        // The reader's documented refusal.
    }
    return 0;
}
