#include "server/RequestFraming.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace server {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
    // Adding on the left avoids the unsigned wrap that text.size() - word.size() would give for a
    // short text.
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (EqualsIgnoringCase(text.substr(i, word.size()), word)) return true;
    }
    return false;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Digits only, and no more than `limit`; none when it is not a plain number or exceeds it.
std::optional<std::uint64_t> Length(std::string_view text, std::uint64_t limit) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after every digit stops a long row of digits before the value can run far past
        // the limit.
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

Framing FrameRequest(std::string_view received, std::size_t maxBodyBytes) {
    // Every line of the head ends in CRLF: a bare LF is refused as soon as it arrives.
    const std::size_t headSoFar = std::min(received.find("\r\n\r\n"), received.size());
    for (std::size_t lf = received.find('\n'); lf != std::string_view::npos && lf <= headSoFar;
         lf = received.find('\n', lf + 1)) {
        if (lf == 0 || received[lf - 1] != '\r') return Framing::Malformed;
    }
    // The request line is "METHOD TARGET HTTP/1.x"; without a version it is HTTP/0.9.
    if (const std::size_t eol = received.find("\r\n"); eol != std::string_view::npos) {
        const std::string_view line = received.substr(0, eol);
        const std::size_t space = line.rfind(' ');
        if (space == std::string_view::npos || !line.substr(space + 1).starts_with("HTTP/1.")) {
            return Framing::Malformed;
        }
    }
    // The head ends with an empty line.
    const std::size_t blank = received.find("\n\r\n");
    if (blank == std::string_view::npos) {
        return received.size() > kMaxHeadBytes ? Framing::TooLong : Framing::Partial;
    }
    const std::size_t headEnd = blank + 3;
    if (headEnd > kMaxHeadBytes) return Framing::TooLong;
    const std::string_view body = received.substr(headEnd);

    std::string_view head = received.substr(0, blank + 1);
    // The request line is no header.
    head.remove_prefix(std::min(head.size(), head.find('\n') + 1));
    bool chunked = false;
    bool expectsContinue = false;
    std::optional<std::string_view> contentLength;
    while (!head.empty()) {
        const std::size_t eol = head.find('\n');
        const std::string_view line = head.substr(0, eol);
        head.remove_prefix(eol == std::string_view::npos ? head.size() : eol + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (EqualsIgnoringCase(name, "Transfer-Encoding")) {
            chunked = ContainsIgnoringCase(value, "chunked");
        } else if (EqualsIgnoringCase(name, "Content-Length")) {
            if (contentLength) return Framing::Malformed;
            contentLength = value;
        } else if (EqualsIgnoringCase(name, "Expect")) {
            expectsContinue = EqualsIgnoringCase(value, "100-continue");
        }
    }

    std::uint64_t expected = 0;
    if (chunked && contentLength) return Framing::Malformed;
    if (chunked) {
        // Sizes and line ends take some room beside the data itself.
        if (body.size() > maxBodyBytes + kMaxHeadBytes) return Framing::TooLong;
        const bool last =
            body.starts_with("0\r\n\r\n") || body.find("\r\n0\r\n\r\n") != std::string_view::npos;
        if (last) return Framing::Whole;
        return body.empty() && expectsContinue ? Framing::AwaitsContinue : Framing::Partial;
    }
    if (contentLength) {
        const auto length = Length(*contentLength, maxBodyBytes);
        // A length that is no number is the library's to refuse; one over the limit is ours.
        if (!length) {
            const bool digits =
                contentLength->find_first_not_of("0123456789") == std::string_view::npos;
            return digits && !contentLength->empty() ? Framing::TooLong : Framing::Whole;
        }
        expected = *length;
    }
    if (body.size() >= expected) return Framing::Whole;
    return body.empty() && expectsContinue ? Framing::AwaitsContinue : Framing::Partial;
}

}  // namespace server
