#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class Actions;

// The largest request body the server reads; the game's largest request is well under 1 KB.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;
// The one script the game calls, below the base path.
inline constexpr std::string_view kScriptName = "user_data.php";

struct HttpOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    std::uint16_t port = 8787;
    // The path the script's name is appended to; starts and ends with '/'.
    std::string basePath = "/velmo/";
    // Threads that run requests. A connection holds one only while a whole request of it is
    // answered: one more thread waits on all connections at once until their requests have
    // arrived, so clients that send slowly or not at all keep no request waiting.
    std::size_t threads = 64;
    // How long a kept-alive connection may wait for its next request.
    std::time_t keepAliveSeconds = 5;
    // How long a request may take to arrive from its first byte, and its answer to be taken:
    // a client slower than that is dropped. Also the longest Stop waits for a request.
    std::time_t readTimeoutSeconds = 5;
    // Requests, and wins among them, one client address may send a minute; beyond them it is
    // answered 429. 0: no limit.
    std::size_t requestsPerMinute = 0;
    std::size_t winsPerMinute = 0;
    // Called from the serving threads (so it must be safe to call from several at once) with one
    // line per refused or failed request; the player appears only by id. Null: silent.
    std::function<void(std::string_view)> log;
};

// The HTTP front of the actions: form POST (or GET with a query string) to basePath +
// "user_data.php", JSON answers. Bind, then Run on the thread that serves; Stop from any other.
class HttpServer {
public:
    HttpServer(Actions& actions, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Opens the listening socket; false with a message when the address cannot be bound.
    bool Bind(std::string* error);
    // The bound port (after Bind).
    std::uint16_t port() const;
    // Serves until Stop; returns at once if Stop came first.
    void Run();
    // Ends Run and waits until it has returned (at most a read time-out while a request is
    // answered); safe to call before Run, after it, or more than once.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
