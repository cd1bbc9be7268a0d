#pragma once

#include <memory>
#include <string>

#include "platform/net/HttpSystem.h"

namespace platform::net {

// A general-purpose client for plain GETs, every one under the same whole-request time-out.
class WebClient {
public:
    WebClient(HttpSystem& system, double timeoutSeconds)
        : system_(system), timeoutSeconds_(timeoutSeconds) {}

    std::shared_ptr<const HttpTransfer> Get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        request.timeoutSeconds = timeoutSeconds_;
        return system_.Send(std::move(request));
    }
    double timeoutSeconds() const { return timeoutSeconds_; }

private:
    HttpSystem& system_;
    double timeoutSeconds_;
};

}  // namespace platform::net
