#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {
class World;
}

namespace platform::net {

enum class HttpMethod { Get, Post };

// What one request sends. Redirects are never followed and no "Expect: 100-continue" handshake
// is made, so a request is one round trip.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // The raw body of a POST, sent byte for byte.
    std::string body;
    std::string contentType;
    // The whole request, connection included; 0 or less waits as long as the peer keeps it open.
    double timeoutSeconds = 30.0;
    // A longer answer body aborts the transfer (a network-level failure), so no answer can
    // exhaust memory.
    std::size_t maxBodyBytes = std::size_t{16} << 20;
};

// One request in flight, shared by its requester and the system. Everything but isDone() is
// meaningful only once it is done. Dropping the last reference to an open transfer abandons it.
class HttpTransfer {
public:
    bool isDone() const { return done_; }
    // No answer came: refused, unreachable, name not resolved, timed out, aborted, offline.
    bool networkError() const { return networkError_; }
    // The answer's status code; 0 when none arrived.
    long responseCode() const { return responseCode_; }
    // Why the transfer failed, in libcurl's words; empty when it did not.
    const std::string& error() const { return error_; }
    const std::string& body() const { return body_; }

private:
    friend class HttpSystem;
    bool done_ = false;
    bool networkError_ = false;
    long responseCode_ = 0;
    std::string error_;
    std::string body_;
};

// HTTP requests that never block a frame: every transfer advances only inside Poll, which never
// waits. Installed as a World service (Of), it is polled once per frame before the scripts run,
// and every requester reads its transfer on the frame thread. Destroying it abandons every open
// transfer at once, without waiting for any answer. libcurl (and the TLS library it starts) is
// set up only by the first request that really goes out, so an offline run never pays for it.
class HttpSystem {
public:
    HttpSystem();
    ~HttpSystem();
    HttpSystem(const HttpSystem&) = delete;
    HttpSystem& operator=(const HttpSystem&) = delete;

    // The world's system, installed and hooked to the frame on first use.
    static HttpSystem& Of(World& world);

    // Starts a transfer; it is done at the earliest in the next Poll. Throws std::runtime_error
    // when libcurl cannot even set one up.
    std::shared_ptr<const HttpTransfer> Send(HttpRequest request);

    // Advances every open transfer without waiting and finishes those that ended.
    void Poll();
    // Transfers sent and not yet finished or abandoned.
    std::size_t openCount() const { return open_.size(); }
    // Sleeps until a transfer has something to do, at most `maxMilliseconds`. For tests and
    // tools that pump frames while a peer answers; the game's frame loop never waits on it.
    void WaitForActivity(int maxMilliseconds);
    // Lets the transfers still open finish, for at most `maxMilliseconds`: at the end of a run,
    // so the last thing it sent (a match's win, a sync) reaches the server before the process
    // goes, while a server that never answers still cannot hold the exit.
    void Drain(int maxMilliseconds);

    // Nothing is sent while offline: each new request ends at the next Poll as a network-level
    // failure, "offline: nothing is sent".
    void SetOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }
    // Whether libcurl has been set up, which the first request that goes out does.
    bool started() const { return multi_ != nullptr; }

private:
    struct Open;
    // Sets libcurl up on first use; throws std::runtime_error when it cannot.
    void Start();
    void Finish(Open& open, int curlCode);
    void Abandon(Open& open);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Open>> open_;
    bool offline_ = false;
    World* world_ = nullptr;
    ListenerId pollListener_ = 0;
};

}  // namespace platform::net
