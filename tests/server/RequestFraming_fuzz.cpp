// libFuzzer target of the server's request framing, which decides from raw socket bytes when a
// request has fully arrived. Any bytes must be framed without a crash or a hang, and a verdict
// must not change when more bytes arrive: the connection's reader stops at the first Whole or
// TooLong and hands the request over, so a verdict that later bytes could undo would cut a
// request short or keep a finished one waiting.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/RequestFraming.h"

namespace {

// Small, so that the fuzzer reaches the body limit with short inputs.
constexpr std::size_t kMaxBody = 64;

[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "fuzz_request_framing: %s (%zu bytes)\n", what, input.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const server::Framing whole = server::FrameRequest(input, kMaxBody);
    if (whole == server::Framing::Whole || whole == server::Framing::TooLong) {
        const std::string longer = std::string(input) + "GET / HTTP/1.1\r\n";
        if (server::FrameRequest(longer, kMaxBody) != whole)
            Fail("more bytes undid a verdict", input);
    }
    // Every prefix that was already final must give the same verdict as the whole input.
    for (std::size_t cut = 0; cut < size; cut += 1 + size / 16) {
        const server::Framing early = server::FrameRequest(input.substr(0, cut), kMaxBody);
        if ((early == server::Framing::Whole || early == server::Framing::TooLong) &&
            early != whole)
            Fail("a final verdict on a prefix changed with the rest", input);
    }
    return 0;
}
