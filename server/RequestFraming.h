#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// The longest request line and headers read before a request is given up as too long.
inline constexpr std::size_t kMaxHeadBytes = 16 * 1024;

// How much of one HTTP/1.1 request the start of `received` holds.
enum class Framing {
    // More bytes are needed.
    Partial,
    // The request line, the headers and the body (by Content-Length, or a chunked body up to
    // its last chunk) are all there; bytes beyond belong to the next request.
    Whole,
    // The head or the announced body is beyond its limit: there is no point in waiting for the
    // rest, which is never read.
    TooLong,
    // The head is whole and asks for "100 Continue" before its body is sent.
    AwaitsContinue,
};

// Only the framing is looked at; the HTTP library parses and judges the request itself.
Framing FrameRequest(std::string_view received, std::size_t maxBodyBytes);

}  // namespace server
