#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// How a server request ended.
enum class RequestStatus : std::int32_t {
    OK = 0,
    NoConnection = 1,
    ServerNotResponding = 2,
    BadRequest = 3,
};

// "OK", "NoConnection", "ServerNotResponding", "BadRequest".
std::string_view RequestStatusName(RequestStatus status);

// What a listener gets: made by the client for each request, never kept.
struct ResponseData {
    RequestStatus status = RequestStatus::OK;
    // The answer's "result" member as an integer.
    std::int32_t result = 0;
    // The answer's "data" member as text: itself JSON text, which receivers parse again.
    std::optional<std::string> data;
};

// Called once per request, on the frame thread.
using RequestListener = std::function<void(const ResponseData& response)>;
