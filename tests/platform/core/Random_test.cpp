/*
 * Checks the random source by itself, then the one shared by a whole run. That shared source is
 * global state: starting or seeding a run resets it, so each test seeds it before drawing and
 * compares the sequences that follow.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunSeed.h"

namespace platform {
namespace {

TEST(Random, SameSeedSameSequenceAndRangesStayInBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    std::array<int, 6> counts{};
    for (int i = 0; i < 6000; ++i) {
        // The upper bound is left out, so these are dice from 1 to 6. All three sources draw
        // equally often in each round, which keeps a and b in step.
        const int x = a.Range(1, 7);
        ASSERT_EQ(x, b.Range(1, 7));
        differs |= x != c.Range(1, 7);
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 6);
        ++counts[x - 1];
        const float f = a.Value();
        b.Value();
        c.Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    for (int n : counts)
        EXPECT_NEAR(n, 1000, 150);
    // An empty range gives back its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

// What a run shows of its seeding: the seed its log names and the first dice it throws.
struct Started {
    std::string logged;
    std::vector<int> dice;
};

Started StartRun(std::optional<std::uint64_t> seed) {
    Started run;
    log::Capture capture;
    const std::uint64_t used = StartRunRandom(seed);
    for (const std::string& line : capture.Lines()) {
        // The prefix is 13 characters long; what follows is the seed in decimal.
        if (line.rfind("Random seed: ", 0) == 0) run.logged = line.substr(13);
    }
    EXPECT_EQ(run.logged, std::to_string(used));
    for (int i = 0; i < 20; ++i)
        run.dice.push_back(RunRandom().Range(1, 7));
    return run;
}

TEST(Random, UnseededRunsDifferAndTheLoggedSeedReplaysThem) {
    const Started first = StartRun(std::nullopt);
    const Started second = StartRun(std::nullopt);
    EXPECT_NE(first.logged, second.logged);
    EXPECT_NE(first.dice, second.dice);

    const Started replay = StartRun(std::stoull(first.logged));
    EXPECT_EQ(replay.logged, first.logged);
    EXPECT_EQ(replay.dice, first.dice);
    EXPECT_EQ(StartRun(42).logged, "42");
}

// A stream's draws, however many and whenever they come, leave the run's source as it was, and
// replay with the run's seed; two names never share a sequence.
TEST(Random, AStreamTakesNothingFromTheRunsSourceAndReplaysWithItsSeed) {
    const auto draws = [](Random& r) {
        std::vector<std::uint64_t> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(r.NextU64());
        return out;
    };
    SeedRunRandom(11);
    const auto alone = draws(RunRandom());
    SeedRunRandom(11);
    // Drawn between seeding and the run's own draws, so a stream that took from the shared source
    // would shift them.
    const auto music = draws(RunStream("music"));
    const auto other = draws(RunStream("other"));
    EXPECT_EQ(draws(RunRandom()), alone);
    EXPECT_NE(music, other);
    EXPECT_NE(music, alone);
    // Seeding again also restarts streams that were already in use.
    SeedRunRandom(11);
    EXPECT_EQ(draws(RunStream("music")), music);
    SeedRunRandom(12);
    EXPECT_NE(draws(RunStream("music")), music);
}

}  // namespace
}  // namespace platform
