#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_net {

// What a client sent, as the server read it.
struct Received {
    std::string method;
    std::string path;
    // The query text after '?', still percent-encoded.
    std::string rawQuery;
    std::string body;
    std::string contentType;
    bool hasExpect = false;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Sent as the Location header when set.
    std::string location;
};

inline Reply Answer(int status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// A game server stand-in on 127.0.0.1, on a free port, serving on a thread of its own. The
// handler runs on that thread. Stopped and joined by the destructor, so a test that makes one
// never leaves it running.
class StandInServer {
public:
    using Handler = std::function<Reply(const Received&)>;

    explicit StandInServer(Handler handler);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/velmo/", the form of the client's host.
    std::string BaseUrl() const;
    std::vector<Received> received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

// A port on 127.0.0.1 that refuses connections: bound once to find it free, then closed.
int RefusedPort();

// A socket that listens on 127.0.0.1 and never accepts: connections complete in the kernel's
// backlog and then hear nothing, so a client can only time out.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testing_net
