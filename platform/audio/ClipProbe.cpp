/*
 * Identifies a sound file by its first bytes rather than its extension, then lets SDL or
 * stb_vorbis work out the length. Both outputs call it while loading, so it relies on no open
 * audio device.
 */
#include "platform/audio/ClipProbe.h"

#include <array>
#include <cstring>
#include <fstream>

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace platform::audio {

bool ProbeClipLength(const std::filesystem::path& file, float& seconds, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "sound file not found: " + file.string();
        return false;
    }
    std::array<char, 12> head{};
    in.read(head.data(), head.size());
    // RIFF sits at bytes 0 to 3 and WAVE at 8 to 11, with the chunk size between them. The gcount
    // checks keep a file too short for its signature from matching.
    const bool wav = in.gcount() == 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
                     std::memcmp(head.data() + 8, "WAVE", 4) == 0;
    const bool ogg = in.gcount() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0;
    in.close();

    if (wav) {
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 bytes = 0;
        if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &bytes)) {
            error = "cannot read the WAV file " + file.string() + ": " + SDL_GetError();
            return false;
        }
        SDL_FreeWAV(buffer);
        const double frameBytes = double(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
        // The byte count is that of the loaded samples: 176400 bytes of 16-bit stereo make 44100
        // frames, which at 44100 Hz is 1 second. A zero frame size or rate gives length 0 instead
        // of a division by zero.
        seconds = frameBytes > 0 && spec.freq > 0 ? float(bytes / frameBytes / spec.freq) : 0.0f;
        return true;
    }
    if (ogg) {
        int status = 0;
        stb_vorbis* vorbis = stb_vorbis_open_filename(file.string().c_str(), &status, nullptr);
        if (!vorbis) {
            error = "cannot read the Ogg Vorbis file " + file.string() + " (stb_vorbis error " +
                    std::to_string(status) + ")";
            return false;
        }
        seconds = stb_vorbis_stream_length_in_seconds(vorbis);
        stb_vorbis_close(vorbis);
        return true;
    }
    error = "not a WAV or Ogg Vorbis file: " + file.string();
    return false;
}

}  // namespace platform::audio
