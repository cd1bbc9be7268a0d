/*
 * Runs a small HTTP peer on raw sockets so that it can break off, stall or trickle an answer. The
 * constructor binds and listens, then starts a thread in Accept, which gives each connection its
 * own thread in Serve. Those threads and the test share the lists and counters under mutex_. The
 * destructor sets the stop flag, shuts the sockets down to wake blocked calls, and joins the
 * acceptor before the connections.
 */
#include "tests/platform/net/FaultyPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testing_net {
namespace {

// The request's body length from its head, 0 without a Content-Length.
std::size_t ContentLength(const std::string& head) {
    // Header names are case-insensitive, so the search runs on a lowered copy. Lowering keeps
    // every offset, so the position found there also fits the original head.
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the searched text: two bytes of line break, fourteen of name and the
    // colon. strtoul skips the blank that usually follows.
    return static_cast<std::size_t>(std::strtoul(head.c_str() + at + 17, nullptr, 10));
}

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return, where SIGPIPE would end the whole test process.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

FaultyPeer::FaultyPeer(PeerBehaviour behaviour, std::string answer)
    : behaviour_(behaviour), answer_(std::move(answer)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still zero, so the kernel picks a free one at bind, and
    // getsockname reads it back into the same structure.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("the faulty peer could not listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

FaultyPeer::~FaultyPeer() {
    {
        // The lock must be released before the joins, because Accept and Serve need it to finish.
        // Holding it here also keeps the descriptors valid: Serve removes and closes its own under
        // the same lock, so no shutdown can hit a reused number.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        // Wakes every read and the accept; the threads close their own sockets.
        for (int fd : openFds_)
            ::shutdown(fd, SHUT_RDWR);
        ::shutdown(listenFd_, SHUT_RDWR);
    }
    stopped_.notify_all();
    acceptor_.join();
    // No connection is added once the acceptor has ended.
    for (std::thread& connection : connections_)
        connection.join();
    ::close(listenFd_);
}

std::string FaultyPeer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/velmo/";
}

std::vector<std::string> FaultyPeer::bodies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
}

std::size_t FaultyPeer::accepted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Finished threads stay in the list until the destructor, so its size counts every connection
    // taken, open or not.
    return connections_.size();
}

std::size_t FaultyPeer::mostOpenAtOnce() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mostOpen_;
}

std::size_t FaultyPeer::leftUnfinished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unfinished_;
}

std::string FaultyPeer::Response(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Whatever\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void FaultyPeer::Accept() {
    for (;;) {
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        std::lock_guard<std::mutex> lock(mutex_);
        // A connection accepted just as the stop is set was not in openFds_ when the destructor
        // shut the sockets down, so it is closed here and gets no thread.
        if (stop_) {
            if (fd >= 0) ::close(fd);
            return;
        }
        if (fd < 0) continue;
        // Listed before its thread starts, so Serve always finds the descriptor to remove.
        openFds_.push_back(fd);
        mostOpen_ = std::max(mostOpen_, openFds_.size());
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

bool FaultyPeer::StopWithin(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait releases the mutex, so other connections carry on meanwhile. The condition guards
    // against spurious wake-ups, and with zero seconds this is a plain look at the flag.
    return stopped_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return stop_; });
}

void FaultyPeer::Serve(int fd) {
    bool whole = true;
    if (behaviour_ != PeerBehaviour::CloseAtOnce) {
        std::string request;
        std::size_t headEnd = std::string::npos;
        char buffer[4096];
        // Reads until the head and the announced body are both in. With a head of 100 bytes and a
        // Content-Length of 27 that takes 131 bytes, four of them the blank line. The first test
        // guards the substr, which has no end to cut at before the head is complete.
        while (headEnd == std::string::npos ||
               request.size() < headEnd + 4 + ContentLength(request.substr(0, headEnd))) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
            if (headEnd == std::string::npos) headEnd = request.find("\r\n\r\n");
        }
        if (headEnd != std::string::npos) {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(request.substr(headEnd + 4));
        }
        switch (behaviour_) {
            case PeerBehaviour::NeverAnswer:
                // Open until the client gives up (its end closes) or the peer stops.
                while (!StopWithin(0.0)) {
                    pollfd watch{fd, POLLIN | POLLRDHUP, 0};
                    // Wakes at least every 50 ms to look at the stop flag. A recv of zero or less
                    // means the client has gone; further bytes are read and dropped.
                    if (::poll(&watch, 1, 50) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0)
                        break;
                }
                break;
            case PeerBehaviour::ByteASecond:
                for (std::size_t i = 0; i < answer_.size() && whole; ++i) {
                    // The pause comes between bytes and not after the last, so three bytes take
                    // about two seconds. A failed send or a stop during the pause ends the answer
                    // as unfinished.
                    whole = SendAll(fd, &answer_[i], 1) &&
                            (i + 1 == answer_.size() || !StopWithin(1.0));
                }
                break;
            case PeerBehaviour::Answer:
                whole = SendAll(fd, answer_.data(), answer_.size());
                break;
            case PeerBehaviour::CloseAtOnce:
                break;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!whole) ++unfinished_;
    std::erase(openFds_, fd);
    ::close(fd);
}

}  // namespace testing_net
