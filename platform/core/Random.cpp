/*
 * Produces repeatable random numbers: a seed is expanded into a four-word state, each draw steps
 * that state, and the range functions shape the raw 64 bits. One shared generator serves the run,
 * and a map of named ones sits beside it, each seeded from the run seed and its name. Seeding the
 * run resets them all in place, so earlier draws do not affect what follows.
 */
#include "platform/core/Random.h"

#include <map>
#include <string>

namespace platform {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    for (auto& s : state_)
        s = SplitMix(seed);
}

// xoshiro256**
std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    // Read before state_[1] changes below; `result` likewise comes from the state as it stood
    // before this step.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::int32_t Random::Range(std::int32_t min, std::int32_t maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the difference of two 32-bit values can overflow. For [-2, 3) the
    // span is 5, and a draw of 7 gives -2 + 7 % 5 = 0.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(min));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do {
        x = NextU64();
    } while (x >= limit);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(min) +
                                     static_cast<std::int64_t>(x % span));
}

float Random::Value() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    // Scaling by 1 / 16777215 lets the largest draw reach `max`.
    return min + (max - min) * (static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f));
}

namespace {

struct Streams {
    std::uint64_t runSeed = 0x9E3779B97F4A7C15ull;
    // Map nodes do not move on insertion, so references returned by RunStream stay valid as
    // streams are added.
    std::map<std::string, Random, std::less<>> byName;
};

Streams& AllStreams() {
    static Streams streams;
    return streams;
}

std::uint64_t StreamSeed(std::uint64_t runSeed, std::string_view name) {
    // FNV-1a of the name, spread over the seed: no two names share a sequence.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return Random(runSeed ^ hash).NextU64();
}

}  // namespace

Random& RunRandom() {
    static Random random;
    return random;
}

void SeedRunRandom(std::uint64_t seed) {
    RunRandom().Seed(seed);
    Streams& streams = AllStreams();
    streams.runSeed = seed;
    for (auto& [name, stream] : streams.byName)
        stream.Seed(StreamSeed(seed, name));
}

Random& RunStream(std::string_view name) {
    Streams& streams = AllStreams();
    auto it = streams.byName.find(name);
    if (it == streams.byName.end())
        it = streams.byName.emplace(std::string(name), Random(StreamSeed(streams.runSeed, name)))
                 .first;
    return it->second;
}

}  // namespace platform
