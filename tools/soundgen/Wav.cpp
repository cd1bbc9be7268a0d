/*
 * Stores samples as a WAV file: a 44-byte header, then one 16-bit value per sample, low byte first
 * as the format requires.
 */
#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace soundgen {
namespace {

// Shifts rather than a raw memory copy, so the byte order doesn't depend on the host.
void Put16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void Put32(std::ofstream& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xffff));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples,
              int sampleRate) {
    // Written next to the target and renamed, so a failed build never leaves half a file that a
    // later build would take as up to date.
    const std::filesystem::path partial = file.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + partial.string());
        const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        out.write("RIFF", 4);
        // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
        // for the data chunk's header, then the samples.
        Put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        Put32(out, 16);
        Put16(out, 1);  // PCM
        Put16(out, 1);  // mono
        Put32(out, static_cast<std::uint32_t>(sampleRate));
        // Bytes per second: 44100 samples of 2 bytes make 88200.
        Put32(out, static_cast<std::uint32_t>(sampleRate * 2));
        Put16(out, 2);
        Put16(out, 16);
        out.write("data", 4);
        Put32(out, dataBytes);
        for (float s : samples) {
            const float clamped = std::clamp(s, -1.0f, 1.0f);
            // Clamping first keeps the result within -32767 to 32767, so the cast can't overflow.
            const auto v = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
            Put16(out, static_cast<std::uint16_t>(v));
        }
        if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    // The block above has closed the stream by now.
    std::filesystem::rename(partial, file);
}

}  // namespace soundgen
