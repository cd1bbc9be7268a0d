#include "server/EmbeddedServer.h"

#include <ctime>
#include <exception>
#include <string>
#include <system_error>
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

// Moves the file and its write-ahead log beside it under a name no file has yet.
std::filesystem::path KeepAside(const std::filesystem::path& db) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = db;
    aside += std::string(".broken-") + stamp;
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = db;
        aside += std::string(".broken-") + stamp + "-" + std::to_string(n);
    }
    std::filesystem::rename(db, aside);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = db;
        side += suffix;
        std::error_code ec;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside);
    }
    return aside;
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
                                                      std::string* error, std::string* notice) {
    std::unique_ptr<Impl> impl;
    try {
        try {
            impl = std::make_unique<Impl>(db);
        } catch (const DamagedStore& damaged) {
            // The ratings would stay off for good: the file goes aside, untouched, for whoever
            // wants to look at it, and a fresh one takes its place.
            const std::filesystem::path aside = KeepAside(db);
            if (notice) {
                *notice = "the game server's database " + db.string() + " was unreadable (" +
                          damaged.what() + "); kept it as " + aside.string() +
                          " and started a new one";
            }
            impl = std::make_unique<Impl>(db);
        }
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    if (!impl->http.Bind(error)) return nullptr;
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
