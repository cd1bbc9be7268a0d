#pragma once

#include <cstdint>
#include <string_view>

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
// Seeds the run's source and every stream below.
void SeedRunRandom(std::uint64_t seed);

// A source of its own for a consumer whose draws come at moments the run does not fix (the
// music picks its next track after however long the waits for the game server's answers took):
// seeded from the run's seed and `name`, it replays with the run and takes nothing from
// RunRandom, so the dice stay the same whenever it draws. One stream per name.
Random& RunStream(std::string_view name);

}  // namespace platform
