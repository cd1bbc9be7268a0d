/*
 * Provides the local peers for the HTTP tests. StandInServer runs an httplib server on its own
 * thread, where each GET or POST is recorded under the mutex, passed to the test's handler and
 * answered from the returned Reply. RefusedPort and SilentListener use bare sockets instead, for
 * the cases where no answer comes.
 */
#include "tests/platform/net/StandInServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <stdexcept>

namespace testing_net {
namespace {

// Binds a fresh socket to 127.0.0.1 on a port the kernel picks.
int BoundSocket(int& port) {
    // The socket is bound but does not listen yet; SilentListener adds that step, while
    // RefusedPort closes it at once.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind() on 127.0.0.1 failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

// Defined here so that users of the header do not need httplib.
struct StandInServer::Impl {
    httplib::Server server;
    std::atomic<bool> ended{false};
};

StandInServer::StandInServer(Handler handler) : impl_(std::make_unique<Impl>()) {
    auto serve = [this, handler](const httplib::Request& req, httplib::Response& res) {
        Received got;
        got.method = req.method;
        got.path = req.path;
        // The query is cut from the raw target, since it must stay percent-encoded: "/a?x=%20"
        // gives "x=%20".
        const auto mark = req.target.find('?');
        if (mark != std::string::npos) got.rawQuery = req.target.substr(mark + 1);
        got.body = req.body;
        got.contentType = req.get_header_value("Content-Type");
        got.hasExpect = req.has_header("Expect");
        {
            // Recorded before the answer goes out, so a client that has its answer will find the
            // request in received(). The lock ends before the handler runs, so a handler may
            // itself call received().
            std::lock_guard<std::mutex> lock(mutex_);
            received_.push_back(got);
        }
        const Reply reply = handler(got);
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        if (!reply.body.empty()) res.set_content(reply.body, reply.contentType.c_str());
    };
    impl_->server.set_tcp_nodelay(true);
    impl_->server.set_keep_alive_max_count(1000);
    impl_->server.Get(".*", serve);
    impl_->server.Post(".*", serve);
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the stand-in server could not bind 127.0.0.1");
    // The socket listens from here on: connections wait in its backlog until the thread runs.
    thread_ = std::thread([this] {
        impl_->server.listen_after_bind();
        // Set when the serving call returns, so the wait below also ends if the server fails to
        // run.
        impl_->ended = true;
    });
    // stop() only reaches a server that has begun to run; wait for that (never long).
    while (!impl_->server.is_running() && !impl_->ended)
        std::this_thread::yield();
}

StandInServer::~StandInServer() {
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    impl_->server.stop();
    thread_.join();
}

std::string StandInServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/velmo/";
}

std::vector<Received> StandInServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

int RefusedPort() {
    int port = 0;
    ::close(BoundSocket(port));
    return port;
}

SilentListener::SilentListener() {
    fd_ = BoundSocket(port_);
    // A failed constructor runs no destructor, so the descriptor has to be closed here before the
    // throw.
    if (::listen(fd_, 16) != 0) {
        ::close(fd_);
        throw std::runtime_error("listen() failed");
    }
}

SilentListener::~SilentListener() {
    ::close(fd_);
}

}  // namespace testing_net
