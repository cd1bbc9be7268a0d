/*
 * Builds sounds by adding decaying waves into a sample buffer, then sets the finished buffer's
 * level, length and edges. Strike and NoiseBurst mix on top of what is there and stop at the
 * buffer's end, so the caller sizes it first. Both draw from the shared Noise, so the order of
 * calls decides the result.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <limits>

namespace soundgen {

void Strike(std::vector<float>& out, std::size_t start, double amp, const std::vector<Mode>& modes,
            Noise& noise) {
    for (const Mode& m : modes) {
        const double phase = noise.Range(0.0, kTwoPi);
        const double hz = m.hz * noise.Range(0.97, 1.03);
        // After seven decay times the envelope is down to e^-7, about 0.0009 of its start, so
        // little is lost by stopping there.
        const std::size_t length = SampleAt(m.decaySeconds * 7.0);
        const double step = kTwoPi * hz / kSampleRate;
        // Multiplying by this once per sample gives the exponential decay without calling exp in
        // the loop.
        const double fall = std::exp(-1.0 / (m.decaySeconds * kSampleRate));
        double env = amp * m.gain;
        for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
            out[start + i] += static_cast<float>(env * std::sin(phase + step * i));
            env *= fall;
        }
    }
}

void NoiseBurst(std::vector<float>& out, std::size_t start, double amp, double seconds,
                double centreHz, double q, Noise& noise) {
    BandPass filter(centreHz, q);
    const std::size_t length = SampleAt(seconds * 6.0);
    const double fall = std::exp(-1.0 / (seconds * kSampleRate));
    double env = amp;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        out[start + i] += static_cast<float>(env * filter(noise.White()));
        env *= fall;
    }
}

void Normalize(std::vector<float>& samples, double peak) {
    float top = 0.0f;
    for (float s : samples)
        top = std::max(top, std::abs(s));
    // A silent or empty clip has no peak to scale, and dividing by it would fail.
    if (top <= 0.0f) return;
    const float scale = static_cast<float>(peak / top);
    for (float& s : samples)
        s *= scale;
}

double LoudnessDb(const std::vector<float>& samples, double windowSeconds) {
    const std::size_t n = samples.size();
    const std::size_t window =
        windowSeconds > 0.0 ? std::min(n, std::max<std::size_t>(1, SampleAt(windowSeconds))) : n;
    if (window == 0) return -std::numeric_limits<double>::infinity();
    double sum = 0.0, loudest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
        // Dropping the square that leaves the window keeps this a single pass, whatever the
        // window's length.
        if (i >= window) sum -= static_cast<double>(samples[i - window]) * samples[i - window];
        // Partial windows at the start don't count.
        if (i + 1 >= window) loudest = std::max(loudest, sum);
    }
    return 10.0 * std::log10(std::max(loudest, 1e-20) / static_cast<double>(window));
}

void NormalizeLoudness(std::vector<float>& samples, double targetDb, double windowSeconds,
                       double ceiling) {
    float top = 0.0f;
    for (float s : samples)
        top = std::max(top, std::abs(s));
    if (top <= 0.0f) return;
    // With a clip at -27 dB, a target of -21 and a peak of 0.6, the target asks for about 2.0 but
    // a ceiling of 0.89 allows 1.48, which wins.
    const double gain =
        std::min(std::pow(10.0, (targetDb - LoudnessDb(samples, windowSeconds)) / 20.0),
                 ceiling / static_cast<double>(top));
    for (float& s : samples)
        s = static_cast<float>(s * gain);
}

void TrimSilence(std::vector<float>& samples, double threshold, double padSeconds) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > threshold) last = i;
    }
    // The min keeps the pad from lengthening the clip.
    samples.resize(std::min(samples.size(), last + 1 + SampleAt(padSeconds)));
}

void FadeEdges(std::vector<float>& samples, double seconds) {
    // Half the length at most, so the two fades never overlap.
    const std::size_t n = std::min(SampleAt(seconds), samples.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

}  // namespace soundgen
