#include "server/RankIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> Places(const server::RankIndex& index,
                                 const std::vector<std::int32_t>& players) {
    std::vector<std::int32_t> places;
    for (std::int32_t id : players) {
        const auto placed = index.Find(id);
        places.push_back(placed ? placed->place : 0);
    }
    return places;
}

TEST(RankIndex, PointsThenWinsThenWhoGotThereFirstThenTheLowerId) {
    // Given out of order: 7 and 8 tie on everything but the id.
    server::RankIndex index(
        {{8, 20, 1, 50}, {5, 20, 2, 90}, {7, 20, 1, 50}, {6, 20, 1, 10}, {4, 25, 1, 99}});
    EXPECT_EQ(Places(index, {4, 5, 6, 7, 8, 9}), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 0}));
}

TEST(RankIndex, ANewScoreReplacesThePlayersOldOne) {
    server::RankIndex index({{2, 10, 1, 1}, {3, 12, 1, 2}, {4, 11, 1, 3}});
    index.Set({2, 30, 2, 4});
    index.Set({5, 11, 1, 5});
    EXPECT_EQ(index.size(), 4u);
    EXPECT_EQ(Places(index, {2, 3, 4, 5}), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(index.Find(2)->score, (server::Score{2, 30, 2, 4}));
}

}  // namespace
