#include "tools/soundgen/Effects.h"

#include <algorithm>

namespace soundgen {
namespace {

// Loudness of each effect over its loudest moment (see kMusicLoudnessDb): the board's sounds
// loudest, the interface's quieter so tapping around the menus never tires.
constexpr double kDiceDb = -13.0;
constexpr double kBoomDb = -12.0;
constexpr double kButtonDb = -15.0;
constexpr double kClickDb = -18.0;

// The board: a wooden box whose low modes ring briefly after every impact.
const std::vector<Mode> kBoardModes = {
    {165.0, 0.045, 0.55}, {310.0, 0.035, 0.45},  {520.0, 0.022, 0.35},
    {870.0, 0.014, 0.25}, {1340.0, 0.008, 0.15},
};
// A small hard die: high, fast-dying modes.
const std::vector<Mode> kDieModes = {
    {3150.0, 0.006, 0.30},
    {4720.0, 0.004, 0.22},
    {6900.0, 0.0025, 0.15},
};

Clip Make(const char* name, double seconds) {
    Clip clip;
    clip.name = name;
    clip.samples.assign(SampleAt(seconds), 0.0f);
    return clip;
}

// One contact of a die with the board; `weight` scales how much of the board rings with it.
void DieImpact(std::vector<float>& out, double at, double amp, double weight, Noise& noise) {
    const std::size_t start = SampleAt(at);
    NoiseBurst(out, start, amp * 0.9, 0.0009, noise.Range(3500.0, 5200.0), 1.2, noise);
    Strike(out, start, amp, kDieModes, noise);
    Strike(out, start, amp * weight, kBoardModes, noise);
}

// One die from its first landing until it settles: bounces come sooner and weaker, then it
// rocks on its edges in a quick, faint clatter.
void OneDie(std::vector<float>& out, double landing, double strength, Noise& noise) {
    double t = landing;
    double amp = strength;
    double gap = noise.Range(0.16, 0.2);
    for (int bounce = 0; bounce < 9 && gap > 0.015; ++bounce) {
        DieImpact(out, t, amp, bounce < 2 ? 1.0 : 0.6, noise);
        t += gap * noise.Range(0.85, 1.15);
        gap *= noise.Range(0.68, 0.8);
        amp *= noise.Range(0.65, 0.75);
    }
    for (int rock = 0; rock < 6; ++rock) {
        t += noise.Range(0.02, 0.045);
        amp *= 0.7;
        DieImpact(out, t, amp, 0.3, noise);
    }
}

}  // namespace

Clip ButtonPress() {
    Clip clip = Make("button-press", 0.16);
    Noise noise(11);
    NoiseBurst(clip.samples, 0, 0.25, 0.0008, 4200.0, 1.0, noise);
    Strike(clip.samples, 0, 1.0, {{1250.0, 0.016, 0.6}, {2480.0, 0.008, 0.3}, {330.0, 0.03, 0.4}},
           noise);
    FadeEdges(clip.samples, 0.002);
    NormalizeLoudness(clip.samples, kButtonDb, kEffectWindowSeconds, kPeakCeiling);
    return clip;
}

Clip Click() {
    Clip clip = Make("click", 0.06);
    Noise noise(23);
    NoiseBurst(clip.samples, 0, 0.4, 0.0005, 6000.0, 1.5, noise);
    Strike(clip.samples, 0, 1.0, {{3050.0, 0.005, 0.6}, {5200.0, 0.003, 0.4}, {1150.0, 0.008, 0.3}},
           noise);
    FadeEdges(clip.samples, 0.001);
    NormalizeLoudness(clip.samples, kClickDb, kEffectWindowSeconds, kPeakCeiling);
    return clip;
}

Clip Dice() {
    Clip clip = Make("dice", 1.6);
    Noise noise(37);
    OneDie(clip.samples, 0.015, 1.0, noise);
    OneDie(clip.samples, 0.015 + noise.Range(0.03, 0.06), 0.85, noise);
    // The two dice knock into each other once while they bounce.
    const std::size_t knock = SampleAt(noise.Range(0.2, 0.3));
    NoiseBurst(clip.samples, knock, 0.3, 0.0006, 5500.0, 1.5, noise);
    Strike(clip.samples, knock, 0.35, kDieModes, noise);
    TrimSilence(clip.samples, 0.001, 0.02);
    FadeEdges(clip.samples, 0.003);
    NormalizeLoudness(clip.samples, kDiceDb, kEffectWindowSeconds, kPeakCeiling);
    return clip;
}

Clip Boom() {
    Clip clip = Make("boom", 0.6);
    Noise noise(41);
    // A falling low tone gives the weight, the board's modes the wood, the burst the contact.
    double phase = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double hz = 48.0 + 50.0 * std::exp(-t / 0.05);
        phase += kTwoPi * hz / kSampleRate;
        clip.samples[i] += static_cast<float>(0.9 * std::exp(-t / 0.12) * std::sin(phase));
    }
    LowPass soften(2400.0);
    std::vector<float> body(clip.samples.size(), 0.0f);
    NoiseBurst(body, 0, 0.5, 0.002, 1800.0, 0.8, noise);
    Strike(body, 0, 1.2, kBoardModes, noise);
    for (std::size_t i = 0; i < body.size(); ++i)
        clip.samples[i] += static_cast<float>(soften(body[i]));
    FadeEdges(clip.samples, 0.002);
    NormalizeLoudness(clip.samples, kBoomDb, kEffectWindowSeconds, kPeakCeiling);
    return clip;
}

}  // namespace soundgen
