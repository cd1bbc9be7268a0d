#pragma once

#include <cstdint>

namespace platform {

// A small, fast generator whose sequence depends only on its seed, on every compiler and
// platform (unlike the standard distributions), so a seeded run replays exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    std::int32_t Range(std::int32_t min, std::int32_t maxExclusive);
    // Uniform float in [0, 1).
    float Value();
    // Uniform float in [min, max].
    float Range(float min, float max);

private:
    std::uint64_t state_[4];
};

// The run's seeded source (--seed): every random draw of the game that has no source of its own
// handed in takes from it.
Random& RunRandom();
void SeedRunRandom(std::uint64_t seed);

}  // namespace platform
