#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::paths {

// Folder of the running executable.
std::filesystem::path ExecutableDir();

// Where the shipped read-only data lives: the install's data folder relative to its executables
// (<exe dir>/../share/backgammon with the usual folders), laid out the same in the build tree, so
// a build tree and an installed game both find it from any working folder. The environment
// variable BACKGAMMON_DATA_PREFIX overrides it.
std::filesystem::path ShippedDataDir();

// The player's own data folder when none is given: $XDG_DATA_HOME/backgammon, else
// ~/.local/share/backgammon (a relative XDG_DATA_HOME is ignored). None when neither names a
// folder, with the reason in `why`. Not created here.
std::optional<std::filesystem::path> DefaultPersistentDataDir(std::string* why = nullptr);

}  // namespace platform::paths
