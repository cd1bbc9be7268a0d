#include "platform/core/Paths.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace platform::paths {

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The working folder stands in when the link cannot be read.
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::filesystem::path ShippedDataDir() {
    if (const char* prefix = std::getenv("BACKGAMMON_DATA_PREFIX"); prefix && *prefix) {
        return prefix;
    }
    // Folds any .. parts in the text alone, without following links.
    return (ExecutableDir() / BG_SHIPPED_DATA_FROM_EXE).lexically_normal();
}

std::optional<std::filesystem::path> DefaultPersistentDataDir(std::string* why) {
    // The base directory rules ignore a relative XDG_DATA_HOME: it would name a different folder
    // from every working folder.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const bool xdgUsable = xdg && *xdg && std::filesystem::path(xdg).is_absolute();
    if (xdgUsable) return std::filesystem::path(xdg) / "backgammon";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "backgammon";
    }
    // The working folder is no home for the player's progress: the next run from elsewhere
    // would start over without a word.
    if (why) {
        *why = (xdg && *xdg) ? "HOME is unset and XDG_DATA_HOME (" + std::string(xdg) +
                                   ") is not an absolute path"
                             : std::string("neither HOME nor XDG_DATA_HOME is set");
    }
    return std::nullopt;
}

}  // namespace platform::paths
