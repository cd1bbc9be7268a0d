#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/core/Random.h"

namespace platform {
namespace {

TEST(Random, SameSeedSameSequenceAndRangesStayInBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    std::array<int, 6> counts{};
    for (int i = 0; i < 6000; ++i) {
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
    EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace platform
