/*
 * Checks how the event bus delivers, refuses and traces events. The fixture builds a world with
 * one object that carries the bus and a host for PlayerEvent, and no host for TestEvent. A call on
 * the bus reaches the host of the event's type, which runs its configured listeners and then those
 * added at run time, all on one event object. The tests read the result from the shared list of
 * calls, from the thrown exception or from the captured log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "events/EventsServer.h"
#include "events/PlayerEventHost.h"
#include "events/TestEventHost.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/World.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Named like the route events that the trace filter knows.
struct WaypointEvent : GameEvent {
    // Left unset by the trace test, where it prints as an empty value after "label: ".
    std::optional<std::string> label;
    float speed = 1.5f;
    static auto Fields() {
        return std::make_tuple(EventFieldOf("label", &WaypointEvent::label),
                               EventFieldOf("speed", &WaypointEvent::speed));
    }
};

struct EventsServerTest : ::testing::Test {
    // Must stay declared before managers, whose initializer already creates an object in it.
    platform::World world;
    platform::SceneObject* managers = world.CreateObject("Managers");
    EventsServer* bus = nullptr;
    PlayerEventHost* playerHost = nullptr;
    std::vector<std::string> calls;

    EventsServerTest() {
        // The invoker is set inside the Construct callback because a host that starts without one
        // reports an error.
        world.Construct([&] {
            bus = managers->AddComponent<EventsServer>();
            playerHost = managers->AddComponent<PlayerEventHost>();
            playerHost->invoker = "profile sync";
            // Attached by the configuration, before anything is added at run time.
            playerHost->listeners.Add([this](PlayerEvent& ev) {
                calls.push_back("configured " + std::to_string(ev.level));
                // Changes the event so that later listeners and the caller show whether they see
                // the same object.
                ev.level += 1;
            });
        });
    }
};

TEST_F(EventsServerTest, DeliversToConfiguredThenRunTimeListenersInOrderOfAdditionWithOneObject) {
    auto record = [this](const char* who) {
        return [this, who](PlayerEvent& ev) {
            calls.push_back(std::string(who) + " " + std::to_string(ev.level));
        };
    };
    bus->AddListener<PlayerEvent>(record("first"));
    const auto twice = record("twice");
    bus->AddListener<PlayerEvent>(twice);
    bus->AddListener<PlayerEvent>(twice);
    const auto removed = bus->AddListener<PlayerEvent>(record("removed"));
    bus->RemoveListener<PlayerEvent>(removed);
    bus->RemoveListener<PlayerEvent>(removed + 100);  // never added: nothing changes

    PlayerEvent ev;
    ev.level = 4;
    bus->Invoke(ev);

    // Level 4 reaches the configured listener, which raises it to 5 for the rest. The same
    // callable added twice is called twice, and the removed one is absent.
    EXPECT_THAT(calls, ElementsAre("configured 4", "first 5", "twice 5", "twice 5"));
    EXPECT_EQ(ev.level, 5);
}

TEST_F(EventsServerTest, EveryOperationFailsWithoutAHostAndCallsNobody) {
    int called = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"Invoke", [&] { bus->Invoke(TestEvent{}); }},
        {"AddListener", [&] { bus->AddListener<TestEvent>([&](TestEvent&) { ++called; }); }},
        {"RemoveListener", [&] { bus->RemoveListener<TestEvent>(1); }},
    };
    // The host is looked up before anything else, so even removing an id that was never given out
    // throws.
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            ADD_FAILURE() << "no failure";
        } catch (const EventsServerException& e) {
            EXPECT_STREQ(e.what(), "Event host of TestEvent is not detected");
        }
    }
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventsServerTest, AFailingListenerStopsTheDeliveryAfterIt) {
    bus->AddListener<PlayerEvent>([](PlayerEvent&) { throw std::runtime_error("listener"); });
    bus->AddListener<PlayerEvent>([this](PlayerEvent&) { calls.push_back("after"); });
    EXPECT_THROW(bus->Invoke(PlayerEvent{}), std::runtime_error);
    // The configured listener ran before the throw and keeps its record; the exception leaves
    // Invoke.
    EXPECT_THAT(calls, ElementsAre("configured 0"));
}

TEST_F(EventsServerTest, AHostWithoutInvokerRefusesToStart) {
    std::vector<std::string> errors;
    // Attached before the host is added, since the error is reported during AddComponent, through
    // this signal and not as an exception.
    world.scriptError.Add([&](const std::string& line) { errors.push_back(line); });
    managers->AddComponent<TestEventHost>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Invoker is not defined for event 'TestEvent'"));
}

TEST_F(EventsServerTest, TraceWritesOneLineBeforeTheListenersOnlyWhenEnabled) {
    platform::log::Capture log;
    // Records how many log entries exist when the listener runs: "1" proves that the trace came
    // first.
    bus->AddListener<PlayerEvent>(
        [&](PlayerEvent&) { calls.push_back(std::to_string(log.Lines().size())); });

    bus->Invoke(PlayerEvent{});
    EXPECT_TRUE(log.Lines().empty());

    bus->debugTrace = true;
    PlayerEvent ev;
    ev.level = 7;
    bus->Invoke(ev);
    // Shows level 7, not 8, because the trace is written before the configured listener raises it.
    // Name and fields form one entry with a line break inside.
    EXPECT_THAT(log.Lines(), ElementsAre("EVENT: PlayerEvent\nname: NewLevel   level: 7   "));
    EXPECT_THAT(calls, ElementsAre("configured 0", "0", "configured 7", "1"));
}

TEST_F(EventsServerTest, TraceFilterHidesRouteEventsOnDeveloperDevicesOnly) {
    platform::log::Capture log;
    WaypointEvent waypoint;
    // TraceEvent is called directly, so it needs neither a host nor debugTrace.
    bus->TraceEvent(waypoint);
    bus->TraceEvent(TestEvent{});
    bus->deviceId = "dev-1";
    bus->developerDeviceIds = {"dev-1"};
    bus->TraceEvent(waypoint);
    bus->TraceEvent(TestEvent{});
    // Both events are traced while no device id is set; once the id is on the developer list, only
    // TestEvent is.
    EXPECT_THAT(log.Lines(), ElementsAre("EVENT: WaypointEvent\nlabel:    speed: 1.5   ",
                                         "EVENT: TestEvent\nphase: began   ",
                                         "EVENT: TestEvent\nphase: began   "));
}

}  // namespace
