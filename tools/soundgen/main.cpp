// Writes the game's sound effects and music tracks as WAV files into the folder given on the
// command line. The output depends only on this program, so builds are reproducible.
#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"
#include "tools/soundgen/Wav.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bg_soundgen OUTPUT_DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        std::vector<soundgen::Clip> clips = {soundgen::ButtonPress(), soundgen::Click(),
                                             soundgen::Dice(), soundgen::Boom()};
        for (auto& track : soundgen::MusicTracks())
            clips.push_back(std::move(track));
        for (const auto& clip : clips)
            soundgen::WriteWav(dir / (clip.name + ".wav"), clip.samples, soundgen::kSampleRate);
    } catch (const std::exception& e) {
        std::cerr << "bg_soundgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
