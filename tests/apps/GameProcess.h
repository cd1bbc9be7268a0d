#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_apps {

// Runs the real game executable with `args`, `env` ("NAME=value") added to this process's
// environment, its standard output and error into the two files, and waits for it to exit.
// Returns its exit status, 128 + the signal when a signal ended it, or -1 when it did not start.
int RunGameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile);

}  // namespace testing_apps
