/*
 * Checks timed calls and coroutine routines that belong to a component and run on a world's clock.
 * A test schedules work on a host, steps the world in frames of 1/60 s and compares a journal that
 * the callbacks fill, which pins both the order of events and the frame they fall in. The cases
 * cover due order, cancelling, time scale, nested routines and their errors, ways to stop a
 * routine, and pausing one owner while another runs on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/MainLoop.h"
#include "platform/core/World.h"
#include "tests/platform/core/Recorder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::Host;

constexpr double kStep = 1.0 / 60.0;

struct SchedulerTest : ::testing::Test {
    World world;
    Host* host = world.CreateObject("Host")->AddComponent<Host>();
    std::vector<std::string> journal;
};

// Both 0.2 s calls come due on frame 12, since 12/60 = 0.2, and run in the order they were asked
// for. The 0.5 s call was asked for first yet waits for frame 30.
TEST_F(SchedulerTest, TimedCallsFireInOrderOfDueTimeThenOfScheduling) {
    host->CallAfter(0.5, [&] { journal.push_back("late"); });
    host->CallAfter(0.2, [&] { journal.push_back("first"); });
    host->CallAfter(0.2, [&] { journal.push_back("second"); });
    StepFrames(world, 11);  // 0.1833 s
    EXPECT_TRUE(journal.empty());
    StepFrames(world, 1);  // 0.2 s
    EXPECT_THAT(journal, ElementsAre("first", "second"));
    StepFrames(world, 18);  // 0.5 s
    EXPECT_THAT(journal, ElementsAre("first", "second", "late"));
}

TEST_F(SchedulerTest, ZeroDelayCallRunsOnTheNextFrameNotInsideTheCurrentOne) {
    world.Step(kStep);
    host->CallAfter(0.0, [&] {
        journal.push_back("outer");
        // Already due when it is asked for, yet it must wait for the next step: a call that kept
        // rescheduling itself with no delay would otherwise never let the frame end.
        host->CallAfter(0.0, [&] { journal.push_back("inner"); });
    });
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("outer"));
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("outer", "inner"));
}

TEST_F(SchedulerTest, TimedCallsDieWithTheirOwnerAndCanBeCancelled) {
    bool fired = false;
    host->CallAfter(0.1, [&] { fired = true; });
    TimedCallId cancelled = host->CallAfter(0.05, [&] { journal.push_back("cancelled"); });
    host->CancelCall(cancelled);
    // The owner goes at the end of the next frame, before the 0.1 s call comes due on frame 6.
    world.Destroy(&host->object());
    StepSeconds(world, 1.0);
    EXPECT_FALSE(fired);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SchedulerTest, TimeScaleStretchesDelays) {
    world.time().timeScale = 0.5f;
    bool fired = false;
    host->CallAfter(1.0, [&] { fired = true; });
    // At half speed 1.9 s of steps give 0.95 s of scaled time, short of the 1.0 s delay; the next
    // 0.1 s brings it to 1.0.
    StepSeconds(world, 1.9);
    EXPECT_FALSE(fired);
    StepSeconds(world, 0.1);
    EXPECT_TRUE(fired);
}

// The coroutine frame keeps the journal as a reference, so the journal must outlive the routine;
// delay and count are copied into the frame.
Routine Ticker(std::vector<std::string>& journal, double delay, int count) {
    for (int i = 1; i <= count; ++i) {
        co_await Wait{delay};
        journal.push_back(std::to_string(i));
    }
}

TEST_F(SchedulerTest, RoutineRunsToItsFirstWaitAtOnceThenResumesOnTime) {
    // The lambda needs a name that lives through the steps: its captures stay in the closure
    // object, not in the coroutine frame, and a temporary would leave them dangling at the first
    // resume.
    auto routine = [&]() -> Routine {
        journal.push_back("begin");
        co_await Wait{0.5};
        journal.push_back("after 0.5 s at frame " + std::to_string(world.time().frameCount));
    };
    RoutineId id = host->StartRoutine(routine());
    EXPECT_THAT(journal, ElementsAre("begin"));
    EXPECT_TRUE(host->IsRoutineRunning(id));
    StepFrames(world, 30);
    EXPECT_THAT(journal, ElementsAre("begin", "after 0.5 s at frame 30"));
    EXPECT_FALSE(host->IsRoutineRunning(id));
}

TEST_F(SchedulerTest, NextFrameAndWaitUntil) {
    bool gate = false;
    auto routine = [&]() -> Routine {
        co_await NextFrame{};
        journal.push_back("frame " + std::to_string(world.time().frameCount));
        co_await WaitUntil{[&] { return gate; }};
        journal.push_back("gate");
    };
    host->StartRoutine(routine());
    StepFrames(world, 3);
    EXPECT_THAT(journal, ElementsAre("frame 1"));
    gate = true;
    world.Step(kStep);
    EXPECT_THAT(journal, ElementsAre("frame 1", "gate"));
}

TEST_F(SchedulerTest, AwaitedRoutineRunsInsideItsCallerAndPassesErrorsUp) {
    auto inner = [&]() -> Routine {
        co_await Wait{0.1};
        journal.push_back("inner done");
        throw std::runtime_error("inner failed");
    };
    auto outer = [&]() -> Routine {
        try {
            // The error thrown by the inner routine 0.1 s later surfaces at this co_await, so an
            // ordinary catch in the caller handles it.
            co_await inner();
        } catch (const std::exception& e) {
            journal.push_back(std::string("caught ") + e.what());
        }
    };
    host->StartRoutine(outer());
    StepSeconds(world, 0.2);
    EXPECT_THAT(journal, ElementsAre("inner done", "caught inner failed"));
}

struct StopCase {
    const char* name;
    std::function<void(World&, Host&, RoutineId)> stop;
    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class RoutineStops : public SchedulerTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, AStoppedRoutineNeverResumes) {
    RoutineId id = host->StartRoutine(Ticker(journal, 0.1, 5));
    // Ticks are due 0.1 s apart, so 0.15 s lands after the first with the second wait pending; the
    // further 1.0 s would let the other four show.
    StepSeconds(world, 0.15);
    ASSERT_THAT(journal, ElementsAre("1"));
    GetParam().stop(world, *host, id);
    StepSeconds(world, 1.0);
    EXPECT_THAT(journal, ElementsAre("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineStops,
    ::testing::Values(
        StopCase{"StopRoutine", [](World&, Host& h, RoutineId id) { h.StopRoutine(id); }},
        StopCase{"StopAllRoutines", [](World&, Host& h, RoutineId) { h.StopAllRoutines(); }},
        StopCase{"DestroyOwner", [](World& w, Host& h, RoutineId) { w.Destroy(&h.object()); }},
        StopCase{"DeactivateOwner",
                 [](World&, Host& h, RoutineId) { h.object().SetActive(false); }},
        StopCase{"DeactivateParent",
                 [](World& w, Host& h, RoutineId) {
                     SceneObject* parent = w.CreateObject("Parent");
                     h.object().SetParent(parent);
                     // Only the parent's flag is cleared, so the stop has to follow from the
                     // hierarchy, not from the owner's own flag.
                     parent->SetActive(false);
                 }}),
    [](const auto& info) { return info.param.name; });

TEST_F(SchedulerTest, ARoutineMayDeactivateItsOwnObjectFromInside) {
    auto routine = [&]() -> Routine {
        co_await NextFrame{};
        // The routine is executing here, so its frame cannot be torn down yet. It runs on to the
        // next co_await and is dropped there, which brings the routine count to 0.
        host->object().SetActive(false);
        journal.push_back("still running to the next wait");
        co_await NextFrame{};
        journal.push_back("never");
    };
    host->StartRoutine(routine());
    StepFrames(world, 3);
    EXPECT_THAT(journal, ElementsAre("still running to the next wait"));
    EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

TEST_F(SchedulerTest, RoutineCannotStartOnAnInactiveObject) {
    host->object().SetActive(false);
    // An id of 0 means that no routine was started.
    EXPECT_EQ(host->StartRoutine(Ticker(journal, 0.1, 1)), 0u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

struct PauseTest : ::testing::Test {
    World world;
    Host* host = world.CreateObject("Host")->AddComponent<Host>();
    Host* other = world.CreateObject("Other")->AddComponent<Host>();
    std::vector<std::string> journal;

    Routine Waits() {
        co_await Wait(0.5);
        journal.push_back("waited");
        co_await WaitAtMost(1.0, [this] { return !journal.empty() && journal.back() == "go"; });
        journal.push_back("at most");
    }
};

TEST_F(PauseTest, APausedOwnerKeepsWhatIsLeftOfEveryWaitAndOthersRunOn) {
    host->CallAfter(0.3, [&] { journal.push_back("call"); });
    other->CallAfter(0.3, [&] { journal.push_back("other"); });
    host->StartRoutine(Waits());
    StepFrames(world, 6);  // 0.1 s
    // At 0.1 s the call has 0.2 s left and the routine 0.4 s. Counted from the resume they end on
    // frames 12 and 24, and the 0.1 s call asked for during the pause ends on frame 6.
    world.scheduler().Pause(host);
    EXPECT_TRUE(world.scheduler().IsPaused(host));
    host->CallAfter(0.1, [&] { journal.push_back("asked while paused"); });
    StepFrames(world, 120);
    EXPECT_THAT(journal, ElementsAre("other"));
    world.scheduler().Resume(host);
    StepFrames(world, 5);
    EXPECT_THAT(journal, ElementsAre("other"));
    StepFrames(world, 1);  // 0.1 s after the resume
    EXPECT_THAT(journal, ElementsAre("other", "asked while paused"));
    StepFrames(world, 6);  // the call's 0.3 s of play
    EXPECT_THAT(journal, ElementsAre("other", "asked while paused", "call"));
    StepFrames(world, 12);  // the routine's 0.5 s of play
    EXPECT_THAT(journal, ElementsAre("other", "asked while paused", "call", "waited"));
}

TEST_F(PauseTest, WaitAtMostEndsOnItsConditionOrItsTime) {
    host->StartRoutine(Waits());
    StepFrames(world, 30);
    ASSERT_THAT(journal, ElementsAre("waited"));
    StepFrames(world, 10);
    journal.push_back("go");
    StepFrames(world, 1);
    EXPECT_THAT(journal, ElementsAre("waited", "go", "at most")) << "the condition ends it early";

    journal.clear();
    host->StartRoutine(Waits());
    // The bounded wait starts on frame 30 and lasts 60 frames, so frame 89 is the last one before
    // its time runs out.
    StepFrames(world, 30 + 59);
    EXPECT_THAT(journal, ElementsAre("waited"));
    StepFrames(world, 1);
    EXPECT_THAT(journal, ElementsAre("waited", "at most")) << "else its time does";
}

}  // namespace
}  // namespace platform
