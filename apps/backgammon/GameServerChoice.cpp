#include "apps/backgammon/GameServerChoice.h"

namespace app {

GameServerChoice ChooseGameServer(const Options& options,
                                  [[maybe_unused]] const std::filesystem::path& dataDir) {
    GameServerChoice choice;
    if (options.offline) return choice;
    if (options.server) {
        choice.baseUrl = *options.server;
        return choice;
    }
    // The embedded server starts here: set choice.embedded to it and choice.baseUrl to its URL.
    return choice;
}

}  // namespace app
