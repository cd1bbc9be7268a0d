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
    // Not an HTTP/1.x request this server takes: lines ending in a bare LF, a request line
    // without a version (HTTP/0.9), or a body whose length two headers give (both
    // Content-Length and chunked, or Content-Length twice), which a proxy in front could read
    // differently. Refused at once; the connection ends.
    Malformed,
};

// Only the framing is looked at; the HTTP library parses and judges the request itself, and
// takes what this refuses: it would wait for an end of head it never recognises.
Framing FrameRequest(std::string_view received, std::size_t maxBodyBytes);

}  // namespace server
