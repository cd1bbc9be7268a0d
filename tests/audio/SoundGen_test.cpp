#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Paths.h"

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"
#include "tools/soundgen/Synth.h"

namespace {

float Peak(const soundgen::Clip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Impacts: 5 ms windows whose energy jumps to more than three times the window before.
int Onsets(const soundgen::Clip& clip) {
    const std::size_t window = soundgen::kSampleRate / 200;
    double previous = 0.0;
    int onsets = 0;
    for (std::size_t start = 0; start + window <= clip.samples.size(); start += window) {
        double energy = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            energy += clip.samples[i] * clip.samples[i];
        if (energy > 3.0 * previous && energy > 1e-4) ++onsets;
        previous = energy;
    }
    return onsets;
}

TEST(SoundGenTest, EffectsAreShortUnclippedAndHeardOverTheMusic) {
    struct Case {
        soundgen::Clip clip;
        double maxSeconds;
    };
    const std::vector<Case> cases = {{soundgen::ButtonPress(), 0.3},
                                     {soundgen::Click(), 0.1},
                                     {soundgen::Dice(), 1.6},
                                     {soundgen::Boom(), 0.8}};
    double music = -100.0;
    for (const auto& track : soundgen::MusicTracks())
        music = std::max(music, soundgen::LoudnessDb(track.samples, 0.0));
    double loudest = -100.0, quietest = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        EXPECT_LE(Peak(c.clip), 0.9f);
        EXPECT_GT(c.clip.Seconds(), 0.02);
        EXPECT_LE(c.clip.Seconds(), c.maxSeconds);
        EXPECT_EQ(c.clip.samples.front(), 0.0f) << "starts without a click";
        const double db = soundgen::LoudnessDb(c.clip.samples, soundgen::kEffectWindowSeconds);
        // 3 dB over the music at full volume, 9 dB at the default of one half.
        EXPECT_GE(db - music, 3.0) << "drowned by the music";
        loudest = std::max(loudest, db);
        quietest = std::min(quietest, db);
    }
    EXPECT_LE(loudest - quietest, 9.0) << "one effect much louder than the others";
}

TEST(SoundGenTest, DiceRattleIsARunOfImpactsNotOneTone) {
    const soundgen::Clip dice = soundgen::Dice();
    EXPECT_GE(Onsets(dice), 8);
    EXPECT_GT(dice.Seconds(), 0.6);
    EXPECT_LE(Onsets(soundgen::Click()), 2);
}

// The shipped track as the game plays it: 16-bit mono PCM as bg_soundgen writes it.
std::vector<float> ReadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" ||
        std::string(bytes.data() + 36, 4) != "data")
        return samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        samples.push_back(static_cast<float>(v) / 32768.0f);
    }
    return samples;
}

// A track is played to its end and followed by another, or by itself: the join must not click.
// Across the seam (its last 2 ms, then the first 2 ms of the next) the signal stays near
// silence and never jumps; a click is a step of a good part of the full range.
TEST(SoundGenTest, ShippedMusicTracksJoinWithoutAClick) {
    const std::filesystem::path dir = platform::paths::ShippedDataDir() / "sounds";
    const std::size_t edge = soundgen::SampleAt(0.002);
    for (const char* name : {"music-1", "music-2", "music-3"}) {
        SCOPED_TRACE(name);
        const std::vector<float> track = ReadWav(dir / (std::string(name) + ".wav"));
        ASSERT_GT(track.size(), soundgen::SampleAt(30.0)) << dir / name;
        EXPECT_LE(std::abs(track.front()), 1e-3f);
        EXPECT_LE(std::abs(track.back()), 1e-3f);
        std::vector<float> seam(track.end() - static_cast<std::ptrdiff_t>(edge), track.end());
        seam.insert(seam.end(), track.begin(), track.begin() + static_cast<std::ptrdiff_t>(edge));
        float step = 0.0f, energy = 0.0f;
        for (std::size_t i = 0; i < seam.size(); ++i) {
            if (i) step = std::max(step, std::abs(seam[i] - seam[i - 1]));
            energy += seam[i] * seam[i];
        }
        EXPECT_LT(step, 0.02f);
        EXPECT_LT(std::sqrt(energy / static_cast<float>(seam.size())), 0.01f);
        const double db = soundgen::LoudnessDb(track, 0.0);
        EXPECT_GT(db, -24.0);
        EXPECT_LT(db, -18.0);
    }
}

TEST(SoundGenTest, MusicIsAtLeastThreeDistinctTracks) {
    const auto tracks = soundgen::MusicTracks();
    ASSERT_GE(tracks.size(), 3u);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(tracks[i].name, tracks[j].name);
            EXPECT_NE(tracks[i].samples.size(), tracks[j].samples.size());
        }
    }
}

}  // namespace
