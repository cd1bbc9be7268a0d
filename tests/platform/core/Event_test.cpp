/*
 * Changes an event's listeners from inside a raise: the first listener removes the second before
 * its turn and adds another, which must wait for a later raise.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Event.h"

namespace platform {
namespace {

TEST(Event, RaisesInOrderAndRemovesByIdentityEvenDuringARaise) {
    Event<int> event;
    std::vector<std::string> calls;
    ListenerId second = 0;
    event.Add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.Remove(second);
        event.Add([&](int) { calls.push_back("added during raise"); });
    });
    second = event.Add([&](int) { calls.push_back("second"); });
    event.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first 1"});
    EXPECT_FALSE(event.Remove(second));
    // The first listener and the one it added.
    EXPECT_EQ(event.Count(), 2u);
}

}  // namespace
}  // namespace platform
