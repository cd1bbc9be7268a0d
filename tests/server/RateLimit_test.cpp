#include "server/RateLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using server::RateLimit;

TEST(RateLimit, EachAddressHasItsRequestsAndWinsAMinute) {
    RateLimit::Clock::time_point now{};
    RateLimit limit({300, 30}, [&] { return now; });
    auto allowed = [&](const std::string& address, bool win, int times) {
        int n = 0;
        for (int i = 0; i < times; ++i)
            n += limit.Allow(address, win);
        return n;
    };
    EXPECT_EQ(allowed("10.0.0.1", true, 50), 30) << "30 wins a minute";
    EXPECT_EQ(allowed("10.0.0.1", false, 400), 270) << "the wins count among the requests";
    EXPECT_EQ(allowed("10.0.0.2", false, 300), 300) << "another address has its own";
    now += std::chrono::seconds(59);
    EXPECT_FALSE(limit.Allow("10.0.0.1", false));
    now += std::chrono::seconds(1);
    EXPECT_EQ(allowed("10.0.0.1", true, 31), 30) << "a new minute";

    RateLimit unlimited({0, 0});
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(unlimited.Allow("10.0.0.1", true));
}

}  // namespace
