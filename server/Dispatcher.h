#pragma once

// Included only by the HTTP front: httplib.h is slow to compile.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

struct DispatchLimits {
    // Threads that run whole requests.
    std::size_t workers = 8;
    // From a request's first byte to its last; a client slower than that is dropped.
    std::chrono::milliseconds requestTime{5000};
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTime{5000};
    // How long the end of an answer that did not fit the socket may take to be taken.
    std::chrono::milliseconds writeTime{5000};
    std::size_t maxRequestsPerConnection = 10'000;
    // Open connections at most; beyond it the one left waiting longest is closed, so that the
    // process never runs out of descriptors for its database.
    std::size_t maxConnections = 4096;
    std::size_t maxBodyBytes = 64 * 1024;
    // The whole HTTP answer to a request refused for its framing (see Framing::Malformed),
    // sent before the connection ends.
    std::string malformedAnswer =
        "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // Told the client's address of each such request; may be empty. Called with the
    // dispatcher's lock held: it must not call back into the dispatcher.
    std::function<void(std::string_view address)> malformed;
};

// Serves one request whose bytes the stream holds; false, or `closed` set, ends the connection.
using ServeRequest =
    std::function<bool(httplib::Stream& stream, bool closeConnection, bool& closed)>;

// The HTTP library's thread pool, replaced: a thread per connection is held for as long as its
// client takes to send a request, or to send nothing, so a few slow or silent clients take every
// thread. Here one thread waits on every connection at once, reads what arrives and sends what
// an answer's client did not take at once; a worker runs a request only once all of it has
// arrived, so a worker never waits for a client.
class Dispatcher : public httplib::TaskQueue {
public:
    Dispatcher(DispatchLimits limits, ServeRequest serve);
    ~Dispatcher() override;
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Takes over a connection the library has accepted (and closes it in the end).
    void Adopt(int fd);

    // The library hands each accepted connection over as a task, run here at once: the task is
    // Adopt.
    void enqueue(std::function<void()> task) override { task(); }
    // Stops waiting, lets the requests being run finish, and closes every connection.
    void shutdown() override;

private:
    struct Connection;
    using Clock = std::chrono::steady_clock;

    void Wait();
    void Work();
    // With mutex_ held.
    void Receive(Connection& c, Clock::time_point now);
    void Send(Connection& c, Clock::time_point now);
    void Watch(Connection& c, std::uint32_t events);
    void Dispatch(Connection& c);
    void Rearm(Connection& c, Clock::time_point now);
    // Answers a request refused for its framing and ends the connection once that is sent.
    void Refuse(Connection& c, Clock::time_point now);
    void Close(int fd, bool reset = false);
    static bool Midway(const Connection& c);
    void DropOldest();

    DispatchLimits limits_;
    ServeRequest serve_;
    int epoll_ = -1;
    int wake_ = -1;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::deque<Connection*> queue_;
    bool stopping_ = false;
    std::thread waiter_;
    std::vector<std::thread> workers_;
};

}  // namespace server
