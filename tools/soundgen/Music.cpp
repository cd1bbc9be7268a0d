#include "tools/soundgen/Music.h"

#include <algorithm>
#include <array>

namespace soundgen {
namespace {

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

enum class Lead { Marimba, Flute };

struct Song {
    const char* name;
    double bpm;
    int beatsPerBar;
    Lead lead;
    std::uint64_t seed;
    // One chord per bar, as MIDI notes from the root up; repeated `rounds` times.
    std::vector<std::vector<int>> chords;
    int rounds;
    // Scale degrees the melody walks on (MIDI notes).
    std::vector<int> scale;
};

// A plucked string (Karplus-Strong): a noise-filled delay line that is averaged on every pass.
void Pluck(std::vector<float>& out, double at, int midi, double amp, double seconds, Noise& noise) {
    const std::size_t period =
        std::max<std::size_t>(2, static_cast<std::size_t>(kSampleRate / NoteHz(midi)));
    std::vector<double> line(period);
    LowPass soft(3000.0);
    for (double& v : line)
        v = soft(noise.White());
    const std::size_t start = SampleAt(at);
    const std::size_t length = SampleAt(seconds);
    std::size_t p = 0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const std::size_t q = (p + 1) % period;
        const double v = line[p];
        line[p] = 0.498 * (line[p] + line[q]);
        p = q;
        out[start + i] += static_cast<float>(amp * v);
    }
}

// A held chord tone: a few detuned harmonics with a slow swell and release.
void Pad(std::vector<float>& out, double at, double seconds, int midi, double amp) {
    const double hz = NoteHz(midi);
    const std::size_t start = SampleAt(at);
    const std::size_t length = SampleAt(seconds + 0.8);
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double swell = std::min(1.0, t / 0.6);
        const double release = t > seconds ? std::exp(-(t - seconds) / 0.25) : 1.0;
        const double s = std::sin(kTwoPi * hz * t) + 0.5 * std::sin(kTwoPi * hz * 1.003 * t) +
                         0.2 * std::sin(kTwoPi * hz * 2.0 * t);
        out[start + i] += static_cast<float>(amp * swell * release * s);
    }
}

void Bass(std::vector<float>& out, double at, double seconds, int midi, double amp) {
    const double hz = NoteHz(midi);
    const std::size_t start = SampleAt(at);
    const std::size_t length = SampleAt(seconds);
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.6);
        const double s = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * hz * 2.0 * t);
        out[start + i] += static_cast<float>(amp * env * s);
    }
}

// A wooden bar: the marimba's fundamental with its two bright overtones.
void Marimba(std::vector<float>& out, double at, int midi, double amp, Noise& noise) {
    const double hz = NoteHz(midi);
    Strike(out, SampleAt(at), amp,
           {{hz, 0.45, 1.0}, {hz * 3.93, 0.09, 0.25}, {hz * 9.2, 0.02, 0.08}}, noise);
}

// A soft flute: a sine with a little of its octave, breath in the attack and a slow vibrato.
void Flute(std::vector<float>& out, double at, double seconds, int midi, double amp, Noise& noise) {
    const double hz = NoteHz(midi);
    const std::size_t start = SampleAt(at);
    const std::size_t length = SampleAt(seconds + 0.6);
    LowPass breath(1800.0);
    double phase = 0.0;
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double attack = std::min(1.0, t / 0.07);
        const double release = t > seconds ? std::exp(-(t - seconds) / 0.18) : 1.0;
        const double vibrato = 1.0 + 0.004 * std::min(1.0, t / 0.4) * std::sin(kTwoPi * 5.0 * t);
        phase += kTwoPi * hz * vibrato / kSampleRate;
        const double chiff = std::exp(-t / 0.04) * breath(noise.White());
        const double s = std::sin(phase) + 0.18 * std::sin(2.0 * phase) + 0.6 * chiff;
        out[start + i] += static_cast<float>(amp * attack * release * s);
    }
}

// A small Schroeder reverb: parallel combs into series all-passes, mixed under the dry signal.
void Reverb(std::vector<float>& samples, double wet) {
    constexpr std::array<std::size_t, 4> kCombs = {1557, 1617, 1491, 1422};
    constexpr std::array<std::size_t, 2> kAllPasses = {225, 556};
    std::vector<float> sum(samples.size(), 0.0f);
    for (std::size_t len : kCombs) {
        std::vector<float> line(len, 0.0f);
        std::size_t p = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const float y = line[p];
            line[p] = samples[i] + 0.82f * y;
            p = (p + 1) % len;
            sum[i] += y * 0.25f;
        }
    }
    for (std::size_t len : kAllPasses) {
        std::vector<float> line(len, 0.0f);
        std::size_t p = 0;
        for (float& s : sum) {
            const float delayed = line[p];
            const float x = s;
            line[p] = x + 0.5f * delayed;
            s = delayed - 0.5f * x;
            p = (p + 1) % len;
        }
    }
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] += static_cast<float>(wet) * sum[i];
}

Clip Render(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const int beats = song.beatsPerBar;
    const double bar = beats * beat;
    const std::size_t bars = song.chords.size() * static_cast<std::size_t>(song.rounds);
    Clip clip;
    clip.name = song.name;
    // A whole number of bars: the last one lets the final chord ring out into the fade, so the
    // track ends on a bar line in silence and any track can follow it.
    clip.samples.assign(SampleAt(bar * static_cast<double>(bars + 1)), 0.0f);
    Noise noise(song.seed);
    std::size_t melodyIndex = song.scale.size() / 2;

    for (std::size_t b = 0; b <= bars; ++b) {
        const bool last = b == bars;
        // The closing bar holds the first chord, the home key.
        const auto& chord = song.chords[last ? 0 : b % song.chords.size()];
        const double t0 = static_cast<double>(b) * bar;
        const int round = static_cast<int>(b / song.chords.size());
        for (int note : chord)
            Pad(clip.samples, t0, last ? bar * 0.5 : bar, note, 0.035);
        Bass(clip.samples, t0, beat * 2.0, chord.front() - 12, 0.16);
        if (last) continue;
        Bass(clip.samples, t0 + 2.0 * beat, beat * (beats - 2), chord.front() - 12, 0.12);
        // Eighth-note arpeggio up and down the chord, an octave above the pad.
        for (int e = 0; e < 2 * beats; ++e) {
            const std::size_t i =
                static_cast<std::size_t>(e < beats ? e : 2 * beats - 1 - e) % chord.size();
            Pluck(clip.samples, t0 + e * beat / 2.0, chord[i] + 12, e == 0 ? 0.22 : 0.15,
                  beat * 2.0, noise);
        }
        // The melody rests in the first round, then walks the scale one step at a time.
        if (round == 0) continue;
        for (int q = 0; q < beats; ++q) {
            if (noise.Range(0.0, 1.0) < 0.3) continue;
            const double step = noise.Range(-1.0, 1.0);
            if (step < -0.33 && melodyIndex > 0) --melodyIndex;
            if (step > 0.33 && melodyIndex + 1 < song.scale.size()) ++melodyIndex;
            const int note = song.scale[melodyIndex] + 12;
            if (song.lead == Lead::Flute)
                Flute(clip.samples, t0 + q * beat, beat * 0.9, note, 0.09, noise);
            else
                Marimba(clip.samples, t0 + q * beat, note, 0.2, noise);
        }
    }
    Reverb(clip.samples, 0.35);
    // Fade the closing bar so the ringing and the reverb end in silence on the bar line.
    const std::size_t tail = SampleAt(bar);
    const std::size_t from = clip.samples.size() - tail;
    for (std::size_t i = 0; i < tail; ++i) {
        const double k = 1.0 - static_cast<double>(i) / static_cast<double>(tail);
        clip.samples[from + i] *= static_cast<float>(k * k);
    }
    // Long enough to soften the first pluck: a hard edge at the seam would click every time.
    FadeEdges(clip.samples, 0.02);
    NormalizeLoudness(clip.samples, kMusicLoudnessDb, 0.0, kPeakCeiling);
    return clip;
}

}  // namespace

std::vector<Clip> MusicTracks() {
    const std::vector<Song> songs = {
        {"music-1",
         84.0,
         4,
         Lead::Marimba,
         101,
         {{48, 52, 55, 60}, {45, 48, 52, 57}, {41, 45, 48, 53}, {43, 47, 50, 55}},
         4,
         {60, 62, 64, 67, 69, 72, 74, 76}},
        {"music-2",
         70.0,
         4,
         Lead::Marimba,
         202,
         {{45, 48, 52, 57},
          {41, 45, 48, 53},
          {48, 52, 55, 60},
          {43, 47, 50, 55},
          {50, 53, 57, 62},
          {45, 48, 52, 57},
          {40, 44, 47, 52},
          {45, 48, 52, 57}},
         2,
         {57, 59, 60, 62, 64, 65, 67, 69, 72}},
        // A slow waltz in D with a flute over it.
        {"music-3",
         96.0,
         3,
         Lead::Flute,
         303,
         {{50, 54, 57, 62},
          {45, 49, 52, 57},
          {47, 50, 54, 59},
          {42, 45, 49, 54},
          {43, 47, 50, 55},
          {50, 54, 57, 62},
          {40, 43, 47, 52},
          {45, 49, 52, 57}},
         3,
         {62, 64, 66, 67, 69, 71, 73, 74, 76}},
    };
    std::vector<Clip> tracks;
    for (const Song& song : songs)
        tracks.push_back(Render(song));
    return tracks;
}

}  // namespace soundgen
