/*
 * Checks a folder, picks an unused dated name in it and writes a match record there.
 * SaveInDataFolder chains the three steps and stops at the first problem. Failures travel as text,
 * an empty string meaning success, so callers test for emptiness.
 */
#include "engine/MatchFiles.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace matchfiles {

std::string WritableFolderProblem(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create the folder " + dir.string() + ": " + ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return dir.string() + " is not a folder";
    // Creating an entry in a folder takes search permission as well as write permission, hence
    // both flags.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "cannot write to " + dir.string() + ": " + std::strerror(errno);
    return {};
}

std::filesystem::path NextExportPath(const std::filesystem::path& dir,
                                     const rules::MatchRecord& record) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    const std::string extension = rules::matchFileExtension(record.gameType);
    // With match-<day>-1 and match-<day>-2 present, the third pass returns number 3. A gap left by
    // a deleted file is filled first.
    for (int n = 1;; ++n) {
        std::filesystem::path file =
            dir / ("match-" + std::string(day) + "-" + std::to_string(n) + extension);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return file;
    }
}

std::string Write(const std::filesystem::path& file, const rules::MatchRecord& record) {
    const std::string text = rules::matchFileText(record, "Player", "Computer");
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        // The inner block closes the stream before the rename. Flushing ahead of the test brings
        // out errors that buffering would hide.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "cannot write " + file.string();
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

std::string SaveInDataFolder(const std::filesystem::path& dataFolder,
                             const rules::MatchRecord& record, std::filesystem::path& written) {
    const std::filesystem::path dir = dataFolder / "matches";
    if (std::string problem = WritableFolderProblem(dir); !problem.empty()) return problem;
    // `written` is set before the write, so it holds a path even when Write fails.
    written = NextExportPath(dir, record);
    return Write(written, record);
}

}  // namespace matchfiles
