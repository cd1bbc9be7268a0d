#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Seeds the run's source once at start: with `seed`, or with a fresh one from the operating
// system's entropy, so unseeded runs differ. Logs "Random seed: N" and returns N: `--seed N`
// replays the run.
std::uint64_t StartRunRandom(std::optional<std::uint64_t> seed);

}  // namespace platform
