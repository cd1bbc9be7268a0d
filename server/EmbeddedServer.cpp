/*
 * Runs the HTTP server on a thread of its own inside the calling process. Start builds the store,
 * the actions and the front, binds, and only then starts the thread, so the port is known once
 * Start returns. A failure to build or bind yields null.
 */
#include "server/EmbeddedServer.h"

#include <exception>
#include <thread>

#include "server/Actions.h"
#include "server/HttpServer.h"
#include "server/SqliteStore.h"

namespace server {

namespace {

HttpOptions EmbeddedOptions() {
    HttpOptions options;
    options.host = "127.0.0.1";
    options.port = 0;
    // One game makes a request or two at a time.
    options.threads = 2;
    // Short, so that quitting the game never waits long for a connection its HTTP client keeps.
    options.keepAliveSeconds = 1;
    options.readTimeoutSeconds = 1;
    return options;
}

}  // namespace

struct EmbeddedServer::Impl {
    explicit Impl(const std::filesystem::path& db)
        : store(db), actions(store), http(actions, EmbeddedOptions()) {}
    // Order matters: each member is built after the one it uses and destroyed before it.
    SqliteStore store;
    Actions actions;
    HttpServer http;
    std::thread thread;
};

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const std::filesystem::path& db,
                                                      std::string* error) {
    std::unique_ptr<Impl> impl;
    try {
        impl = std::make_unique<Impl>(db);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    if (!impl->http.Bind(error)) return nullptr;
    // The pointer stays good when impl is moved below, since the Impl itself stays in place on the
    // heap.
    impl->thread = std::thread([http = &impl->http] { http->Run(); });
    return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(impl)));
}

EmbeddedServer::EmbeddedServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EmbeddedServer::~EmbeddedServer() {
    // Makes Run return, even if the thread has yet to reach it; without this the join would wait
    // forever.
    impl_->http.Stop();
    impl_->thread.join();
}

std::uint16_t EmbeddedServer::port() const {
    return impl_->http.port();
}

std::string EmbeddedServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/velmo/";
}

}  // namespace server
