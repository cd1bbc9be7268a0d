#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace server {

// The game server inside the game's own process: its own store, its own threads, bound to a free
// loopback port, so the game reaches it through the same HTTP client as a remote one and shares
// nothing else with it.
class EmbeddedServer {
public:
    // Opens (creating or migrating) the database and starts serving on 127.0.0.1. None with a
    // message in *error when the database cannot be opened or no port can be bound. A file
    // that is not a database is kept aside under a new name and a fresh one started, with
    // what happened in *notice.
    static std::unique_ptr<EmbeddedServer> Start(const std::filesystem::path& db,
                                                 std::string* error, std::string* notice = nullptr);
    // Stops serving and waits for the server's threads; a connection left open by a client delays
    // this by at most a second.
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:<port>/velmo/": the base URL the game's HTTP client appends
    // "user_data.php" to.
    std::string baseUrl() const;

private:
    struct Impl;
    explicit EmbeddedServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
