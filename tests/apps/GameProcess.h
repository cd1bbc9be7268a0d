#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_apps {

// A fresh folder under the system's temporary one, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "bg-apps");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string Slurp(const std::filesystem::path& file);

// Runs the real game executable with `args`, `env` ("NAME=value") added to this process's
// environment, its standard output and error into the two files, and waits for it to exit.
// Returns its exit status, 128 + the signal when a signal ended it, or -1 when it did not start.
int RunGameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile);

}  // namespace testing_apps
