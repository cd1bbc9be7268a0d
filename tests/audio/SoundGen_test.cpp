#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Music.h"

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

TEST(SoundGenTest, EffectsAreAudibleShortAndUnclipped) {
    struct Case {
        soundgen::Clip clip;
        double maxSeconds;
    };
    const std::vector<Case> cases = {{soundgen::ButtonPress(), 0.3},
                                     {soundgen::Click(), 0.1},
                                     {soundgen::Dice(), 1.6},
                                     {soundgen::Boom(), 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.name);
        EXPECT_GT(Peak(c.clip), 0.3f);
        EXPECT_LE(Peak(c.clip), 0.9f);
        EXPECT_GT(c.clip.Seconds(), 0.02);
        EXPECT_LE(c.clip.Seconds(), c.maxSeconds);
        EXPECT_EQ(c.clip.samples.front(), 0.0f) << "starts without a click";
    }
}

TEST(SoundGenTest, DiceRattleIsARunOfImpactsNotOneTone) {
    const soundgen::Clip dice = soundgen::Dice();
    EXPECT_GE(Onsets(dice), 8);
    EXPECT_GT(dice.Seconds(), 0.6);
    EXPECT_LE(Onsets(soundgen::Click()), 2);
}

TEST(SoundGenTest, MusicIsAtLeastTwoDistinctQuietTracks) {
    const auto tracks = soundgen::MusicTracks();
    ASSERT_GE(tracks.size(), 2u);
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.name);
        EXPECT_GT(track.Seconds(), 30.0);
        EXPECT_GT(Peak(track), 0.3f);
        EXPECT_LE(Peak(track), 0.7f);
        EXPECT_LT(std::abs(track.samples.back()), 1e-3f) << "ends in silence";
    }
    EXPECT_NE(tracks[0].name, tracks[1].name);
    EXPECT_NE(tracks[0].samples.size(), tracks[1].samples.size());
}

}  // namespace
