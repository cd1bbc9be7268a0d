#pragma once

#include <filesystem>
#include <string>

#include "engine/rules/MatchRecord.h"

// Match files on disk: a record written where the player or the command line asks.
namespace matchfiles {

// Empty when `dir` is a folder (made if missing) that a file can be written to, else why not.
std::string WritableFolderProblem(const std::filesystem::path& dir);

// The first free name of the day in `dir`: match-<yyyymmdd>-<n> with the record's extension,
// n counting from 1, so no earlier file is replaced.
std::filesystem::path NextExportPath(const std::filesystem::path& dir,
                                     const rules::MatchRecord& record);

// Writes the match file (through a temporary beside it, so a failed write leaves no half file).
// Empty on success, else why it failed.
std::string Write(const std::filesystem::path& file, const rules::MatchRecord& record);

// Writes the match file under `dataFolder`/matches, the one place the game saves one on the
// player's request; `written` gets its path. Empty on success, else why it failed.
std::string SaveInDataFolder(const std::filesystem::path& dataFolder,
                             const rules::MatchRecord& record, std::filesystem::path& written);

}  // namespace matchfiles
