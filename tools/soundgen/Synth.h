#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

// Small building blocks for synthesising the game's sounds: a seeded noise source, a resonant
// filter, damped modes and a mono sample buffer.
namespace soundgen {

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Mono samples in [-1, 1] at kSampleRate.
struct Clip {
    std::string name;
    std::vector<float> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

// A seeded generator, so every build writes the same files.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed ? seed : 1) {}
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // Uniform in [-1, 1).
    double White() { return static_cast<double>(Next() >> 11) * 0x1.0p-52 - 1.0; }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * 0.5 * (White() + 1.0); }

private:
    std::uint64_t state_;
};

// A two-pole band-pass filter (constant peak gain), used to colour noise bursts.
class BandPass {
public:
    BandPass(double centreHz, double q) {
        const double w = kTwoPi * centreHz / kSampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2.0 * std::cos(w) / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass filter.
class LowPass {
public:
    explicit LowPass(double cutoffHz) : k_(1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate)) {}
    double operator()(double x) { return y_ += k_ * (x - y_); }

private:
    double k_;
    double y_ = 0;
};

// A damped sinusoid: the ringing of one vibration mode of a struck body.
struct Mode {
    double hz;
    double decaySeconds;  // time for the amplitude to fall by 1/e
    double gain;
};

// Adds the modes of a body struck at sample `start` with strength `amp`, starting each mode at a
// random phase so repeated strikes never sound identical.
void Strike(std::vector<float>& out, std::size_t start, double amp, const std::vector<Mode>& modes,
            Noise& noise);

// Adds a burst of band-passed noise: the contact "tick" of a hard edge on a surface.
void NoiseBurst(std::vector<float>& out, std::size_t start, double amp, double seconds,
                double centreHz, double q, Noise& noise);

// Scales the clip so its peak is `peak`.
void Normalize(std::vector<float>& samples, double peak);

// How loud the sounds are against each other, as RMS in dBFS: the music over the whole track,
// an effect over its loudest 30 ms. The effects sit 3 (a click) to 9 dB (a checker set down)
// above the music at full volume, so every one is heard over it; the player's music volume,
// half by default, lowers the music by 6 dB more. Nothing peaks above -1 dBFS.
constexpr double kMusicLoudnessDb = -21.0;
constexpr double kEffectWindowSeconds = 0.03;
constexpr double kPeakCeiling = 0.89;

// RMS in dBFS of the loudest `windowSeconds` of the clip, or of the whole clip when 0.
double LoudnessDb(const std::vector<float>& samples, double windowSeconds);
// Scales the clip to `targetDb` of that loudness, or less where its peak would pass `ceiling`.
void NormalizeLoudness(std::vector<float>& samples, double targetDb, double windowSeconds,
                       double ceiling);

// Cuts the tail after the last sample louder than `threshold`, keeping `padSeconds` of it.
void TrimSilence(std::vector<float>& samples, double threshold, double padSeconds);

// Short linear fades at both ends, so a clip never starts or stops with a click.
void FadeEdges(std::vector<float>& samples, double seconds);

inline std::size_t SampleAt(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

}  // namespace soundgen
