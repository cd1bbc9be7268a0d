#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/backgammon/Options.h"

namespace app {

// The game server one run talks to.
struct GameServerChoice {
    // The client's host, ending in "/velmo/"; absent: the run is offline.
    std::optional<std::string> baseUrl;
    // Whatever serves baseUrl from inside this process (the embedded server), kept for the
    // whole run and released only after the world is gone, so no request of the run is
    // answered by a server that has stopped.
    std::shared_ptr<void> embedded;
};

// --server gives its URL and --offline none. Without either the game starts its embedded server
// on 127.0.0.1 (a free port, its database "game-server.db" in `dataDir`) and points at
// "http://127.0.0.1:PORT/velmo/"; if that server cannot start, the run is offline and says so
// in the log.
GameServerChoice ChooseGameServer(const Options& options, const std::filesystem::path& dataDir);

}  // namespace app
