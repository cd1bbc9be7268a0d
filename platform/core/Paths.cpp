/*
 * Works out the program's folders from the Linux /proc link and environment variables, treating an
 * empty variable as unset. The functions only build paths and do not check that the result exists.
 */
#include "platform/core/Paths.h"

#include <cstdlib>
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

std::filesystem::path DefaultPersistentDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::filesystem::path(xdg) / "backgammon";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "backgammon";
    }
    return std::filesystem::current_path() / "backgammon-data";
}

}  // namespace platform::paths
