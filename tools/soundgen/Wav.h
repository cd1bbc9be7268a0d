#pragma once

#include <filesystem>
#include <vector>

namespace soundgen {

// Writes mono 16-bit PCM. Throws std::runtime_error naming the file when it cannot be written.
void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate);

}  // namespace soundgen
