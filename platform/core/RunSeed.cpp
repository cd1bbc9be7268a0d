#include "platform/core/RunSeed.h"

#include <chrono>
#include <exception>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace platform {
namespace {

// 64 bits from the operating system's entropy.
std::uint64_t EntropySeed() {
    try {
        std::random_device device;
        const std::uint64_t high = device();
        return (high << 32) | device();
    } catch (const std::exception& e) {
        // A system without an entropy source still gets runs that differ; the seed is logged,
        // so they replay all the same.
        log::Line("Random: no entropy source (", e.what(), "); seeding from the clock");
        // Seeding spreads the clock's bits over the whole state.
        return static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

}  // namespace

std::uint64_t StartRunRandom(std::optional<std::uint64_t> seed) {
    const std::uint64_t used = seed ? *seed : EntropySeed();
    SeedRunRandom(used);
    log::Line("Random seed: ", used);
    return used;
}

}  // namespace platform
