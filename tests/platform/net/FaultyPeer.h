#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_net {

// How a FaultyPeer treats each connection it accepts.
enum class PeerBehaviour {
    // Closes the connection as soon as it is accepted, before reading anything.
    CloseAtOnce,
    // Reads the request and then says nothing until the peer is stopped.
    NeverAnswer,
    // Reads the request and sends `answer` one byte a second.
    ByteASecond,
    // Reads the request and sends `answer` at once, then closes.
    Answer,
};

// A raw HTTP peer on 127.0.0.1 that misbehaves on purpose, on a free port, with a thread for
// listening and one for each connection. Stopped and joined by the destructor, which ends every
// connection at once, so nothing it started outlives the test.
class FaultyPeer {
public:
    // `answer` is the whole HTTP response, status line included.
    FaultyPeer(PeerBehaviour behaviour, std::string answer = {});
    ~FaultyPeer();
    FaultyPeer(const FaultyPeer&) = delete;
    FaultyPeer& operator=(const FaultyPeer&) = delete;

    int port() const { return port_; }
    std::string BaseUrl() const;
    // The bodies of the requests read so far, in order.
    std::vector<std::string> bodies() const;
    // Connections accepted so far.
    std::size_t accepted() const;
    // The most connections that were open at the same time.
    std::size_t mostOpenAtOnce() const;
    // Connections whose answer was not sent whole because the client went away first.
    std::size_t leftUnfinished() const;

    // An HTTP response with that status and body, closing the connection.
    static std::string Response(int status, const std::string& body);

private:
    void Accept();
    void Serve(int fd);
    // Waits up to `seconds` for the stop; true when stopped.
    bool StopWithin(double seconds);

    PeerBehaviour behaviour_;
    std::string answer_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;
    std::vector<std::string> bodies_;
    std::size_t mostOpen_ = 0;
    std::size_t unfinished_ = 0;
};

}  // namespace testing_net
