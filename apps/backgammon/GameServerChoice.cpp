#include "apps/backgammon/GameServerChoice.h"

#include "platform/core/Log.h"
#include "server/EmbeddedServer.h"

namespace app {

GameServerChoice ChooseGameServer(const Options& options, const std::filesystem::path& dataDir) {
    GameServerChoice choice;
    if (options.offline) return choice;
    if (options.server) {
        choice.baseUrl = *options.server;
        return choice;
    }
    // A fresh install has ratings and best results with nothing else to run: the same server
    // code on a thread of its own, on a free loopback port, its database beside the player's.
    std::string error;
    std::string notice;
    std::shared_ptr<server::EmbeddedServer> embedded =
        server::EmbeddedServer::Start(dataDir / "game-server.db", &error, &notice);
    if (!notice.empty()) platform::log::Line("Game server: ", notice);
    if (!embedded) {
        platform::log::Line("Game server: the embedded server did not start (", error,
                            "); playing offline");
        return choice;
    }
    choice.baseUrl = embedded->baseUrl();
    choice.embedded = std::move(embedded);
    return choice;
}

}  // namespace app
