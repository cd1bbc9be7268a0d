#include "server/Dispatcher.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "server/RequestFraming.h"

namespace server {

namespace {

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// How often connections past their time are looked for.
constexpr std::chrono::milliseconds kSweep{100};

std::system_error SystemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

void IpAndPort(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// One request's stream for the library: it reads only the bytes already received, since the
// request is whole before it is run, and writes what the socket takes at once, keeping the rest
// for the waiting thread to send, so that a client that does not read holds up no worker.
class ReceivedStream final : public httplib::Stream {
public:
    ReceivedStream(int fd, const std::string& received, std::string& unsent)
        : fd_(fd), received_(received), unsent_(unsent) {}

    std::size_t consumed() const { return offset_; }

    bool is_readable() const override { return offset_ < received_.size(); }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, received_.size() - offset_);
        std::memcpy(ptr, received_.data() + offset_, n);
        offset_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t done = 0;
        while (unsent_.empty() && done < size) {
            const ssize_t n = send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                return -1;
            }
        }
        unsent_.append(ptr + done, size - done);
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            IpAndPort(address, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            IpAndPort(address, ip, port);
        }
    }
    socket_t socket() const override { return fd_; }

private:
    int fd_;
    const std::string& received_;
    std::size_t offset_ = 0;
    std::string& unsent_;
};

}  // namespace

struct Dispatcher::Connection {
    int fd;
    // Bytes received and not yet taken by a request.
    std::string received;
    std::size_t served = 0;
    // While idle, when it is closed for waiting too long; once part of a request has come,
    // when the request must be whole.
    Clock::time_point deadline;
    bool inRequest = false;
    // The end of an answer the socket has not taken yet; the next request waits until it has.
    std::string unsent;
    bool closeWhenSent = false;
    // With a worker: neither waited on nor swept.
    bool busy = false;
    // In the waiting thread's epoll set, and for which events.
    std::uint32_t watched = 0;
    bool continued = false;
    // The request was over its limit: its answer is the connection's last.
    bool tooLong = false;
};

bool Dispatcher::Midway(const Connection& c) {
    return c.inRequest || !c.unsent.empty();
}

Dispatcher::Dispatcher(DispatchLimits limits, ServeRequest serve)
    : limits_(limits), serve_(std::move(serve)) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw SystemError("epoll_create1");
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) {
        close(epoll_);
        throw SystemError("eventfd");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    waiter_ = std::thread([this] { Wait(); });
    for (std::size_t i = 0; i < std::max<std::size_t>(1, limits_.workers); ++i)
        workers_.emplace_back([this] { Work(); });
}

Dispatcher::~Dispatcher() {
    shutdown();
    close(wake_);
    close(epoll_);
}

void Dispatcher::Adopt(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);

    std::lock_guard lock(mutex_);
    if (stopping_) {
        close(fd);
        return;
    }
    if (connections_.size() >= limits_.maxConnections) DropOldest();
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->deadline = Clock::now() + limits_.idleTime;
    Connection& added = *connections_.emplace(fd, std::move(c)).first->second;
    Watch(added, EPOLLIN);
}

void Dispatcher::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    ready_.notify_all();
    waiter_.join();
    for (std::thread& t : workers_)
        t.join();
    std::lock_guard lock(mutex_);
    queue_.clear();
    for (auto& [fd, c] : connections_) {
        ::shutdown(fd, SHUT_RDWR);
        close(fd);
    }
    connections_.clear();
}

void Dispatcher::Wait() {
    epoll_event events[64];
    auto nextSweep = Clock::now() + kSweep;
    for (;;) {
        const int n = epoll_wait(epoll_, events, 64, static_cast<int>(kSweep.count()));
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        const auto now = Clock::now();
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == wake_) continue;
            const auto it = connections_.find(fd);
            if (it == connections_.end() || it->second->busy) continue;
            if (it->second->unsent.empty()) {
                Receive(*it->second, now);
            } else {
                Send(*it->second, now);
            }
        }
        if (now < nextSweep) continue;
        nextSweep = now + kSweep;
        // An idle connection is closed as usual; one in the middle of a request or an answer
        // is reset.
        std::vector<std::pair<int, bool>> late;
        for (const auto& [fd, c] : connections_) {
            if (!c->busy && c->deadline <= now) late.emplace_back(fd, Midway(*c));
        }
        for (const auto& [fd, reset] : late)
            Close(fd, reset);
    }
}

void Dispatcher::Receive(Connection& c, Clock::time_point now) {
    // Room for a whole request at its limits; beyond it the framing has given up on it already.
    const std::size_t cap = limits_.maxBodyBytes + 3 * kMaxHeadBytes;
    bool ended = false;
    Framing framing = FrameRequest(c.received, limits_.maxBodyBytes);
    char buffer[16 * 1024];
    // Only up to one whole request: what a client sends ahead stays with the system until the
    // request before it has been answered.
    while (c.received.size() < cap &&
           (framing == Framing::Partial || framing == Framing::AwaitsContinue)) {
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            if (!c.inRequest) {
                c.inRequest = true;
                c.deadline = now + limits_.requestTime;
            }
            c.received.append(buffer, static_cast<std::size_t>(n));
            framing = FrameRequest(c.received, limits_.maxBodyBytes);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Closed (perhaps only the client's half: what it sent is still answered) or failed.
        ended = true;
        break;
    }
    switch (framing) {
        case Framing::Whole:
            Dispatch(c);
            return;
        case Framing::TooLong:
            c.tooLong = true;
            Dispatch(c);
            return;
        case Framing::Malformed:
            Refuse(c, now);
            return;
        case Framing::AwaitsContinue:
            if (!c.continued) {
                c.continued = true;
                send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            break;
        case Framing::Partial:
            break;
    }
    if (ended) Close(c.fd);
}

void Dispatcher::Send(Connection& c, Clock::time_point now) {
    while (!c.unsent.empty()) {
        const ssize_t n = send(c.fd, c.unsent.data(), c.unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.unsent.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            Close(c.fd);
            return;
        }
    }
    if (c.closeWhenSent) {
        Close(c.fd);
    } else {
        Rearm(c, now);
    }
}

void Dispatcher::Refuse(Connection& c, Clock::time_point now) {
    if (limits_.malformed) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        std::string ip;
        int port = 0;
        if (getpeername(c.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            IpAndPort(address, ip, port);
        limits_.malformed(ip);
    }
    // Nothing more is read: what follows cannot be told apart from a next request.
    std::string().swap(c.received);
    c.unsent = limits_.malformedAnswer;
    c.closeWhenSent = true;
    c.deadline = now + limits_.writeTime;
    const int fd = c.fd;
    Send(c, now);
    if (auto it = connections_.find(fd); it != connections_.end()) Watch(*it->second, EPOLLOUT);
}

void Dispatcher::Watch(Connection& c, std::uint32_t events) {
    if (c.watched == events) return;
    epoll_event event{};
    event.events = events;
    event.data.fd = c.fd;
    const int op = c.watched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    if (epoll_ctl(epoll_, op, c.fd, &event) != 0) {
        Close(c.fd);
        return;
    }
    c.watched = events;
}

void Dispatcher::Dispatch(Connection& c) {
    c.busy = true;
    if (c.watched != 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    c.watched = 0;
    queue_.push_back(&c);
    ready_.notify_one();
}

void Dispatcher::Rearm(Connection& c, Clock::time_point now) {
    c.busy = false;
    c.continued = false;
    c.tooLong = false;
    c.closeWhenSent = false;
    c.inRequest = !c.received.empty();
    // An idle connection keeps no buffer of the size its last request needed.
    if (!c.inRequest) std::string().swap(c.received);
    c.deadline = now + (c.inRequest ? limits_.requestTime : limits_.idleTime);
    // The next request may have come with the last one.
    if (c.inRequest) {
        const Framing framing = FrameRequest(c.received, limits_.maxBodyBytes);
        if (framing == Framing::Malformed) {
            Refuse(c, now);
            return;
        }
        if (framing == Framing::Whole || framing == Framing::TooLong) {
            c.tooLong = framing == Framing::TooLong;
            Dispatch(c);
            return;
        }
    }
    Watch(c, EPOLLIN);
}

void Dispatcher::Work() {
    for (;;) {
        Connection* c = nullptr;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            c = queue_.front();
            queue_.pop_front();
        }
        // Only this worker touches a busy connection.
        const bool last = c->tooLong || c->served + 1 >= limits_.maxRequestsPerConnection;
        bool closed = false;
        ReceivedStream stream(c->fd, c->received, c->unsent);
        const bool served = serve_(stream, last, closed);
        c->received.erase(0, stream.consumed());

        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (!served || stopping_ || (c->unsent.empty() && (closed || last))) {
            Close(c->fd);
        } else if (!c->unsent.empty()) {
            // The client takes its answer slowly: the waiting thread sends the rest.
            ++c->served;
            c->busy = false;
            c->closeWhenSent = closed || last;
            c->deadline = now + limits_.writeTime;
            Watch(*c, EPOLLOUT);
        } else {
            ++c->served;
            Rearm(*c, now);
        }
    }
}

void Dispatcher::Close(int fd, bool reset) {
    if (reset) {
        // A client dropped for being too slow gets a reset rather than a close that would wait
        // behind what it has not read: the system keeps nothing more of the connection.
        const linger abort{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    } else {
        ::shutdown(fd, SHUT_RDWR);
    }
    // Closing the descriptor takes it out of the epoll set.
    close(fd);
    connections_.erase(fd);
}

void Dispatcher::DropOldest() {
    Connection* oldest = nullptr;
    for (const auto& [fd, c] : connections_) {
        if (!c->busy && (!oldest || c->deadline < oldest->deadline)) oldest = c.get();
    }
    if (oldest) Close(oldest->fd, Midway(*oldest));
}

}  // namespace server
