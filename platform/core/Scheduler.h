#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/Time.h"

namespace platform {

// Identifies one running routine or one pending timed call. 0 is never used.
using RoutineId = std::uint64_t;
using TimedCallId = std::uint64_t;

// Runs the timed calls and routines of a world. An owner is an opaque pointer (a component);
// everything an owner started dies with it through StopOwner.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once until its first wait. Returns 0 when it ended before waiting.
    RoutineId Start(const void* owner, Routine routine);
    // Stops a routine; its locals are destroyed and it never resumes.
    void Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;

    // Calls `action` once `delay` seconds of scaled time have passed, at the earliest next frame.
    TimedCallId CallAfter(const void* owner, double delay, std::function<void()> action);
    void Cancel(TimedCallId id);
    bool IsPending(TimedCallId id) const;
    bool HasPendingCalls(const void* owner) const;
    void CancelCalls(const void* owner);

    void StopRoutines(const void* owner);

    // Holds everything the owner started: while paused its timed calls do not come due and its
    // routines do not resume; on Resume every remaining wait goes on from where it stood, so a
    // call due 0.3 s after the pause began is due 0.3 s after the resume. A call the owner asks
    // for while paused counts its delay from the resume.
    void Pause(const void* owner);
    void Resume(const void* owner);
    bool IsPaused(const void* owner) const;
    // Stops the owner's routines and cancels its timed calls.
    void StopOwner(const void* owner);

    // One frame's work: due timed calls in order of due time (then order of scheduling), then
    // the routines whose wait is over, in order of starting.
    void RunTimedCalls();
    void RunRoutines();

    std::size_t RoutineCount() const { return routines_.size(); }
    const Time& time() const { return time_; }

    // Errors escaping a routine or a timed call are reported here and end only that routine.
    std::function<void(const char* what)> onError;

private:
    struct RunningRoutine {
        RoutineId id;
        const void* owner;
        Routine::Handle handle;
        bool stopRequested = false;
    };
    struct TimedCall {
        TimedCallId id;
        const void* owner;
        double due;
        std::uint64_t frame;
        std::function<void()> action;
    };

    struct PausedOwner {
        const void* owner;
        double time;
        double unscaledTime;
    };

    bool Ready(const Routine::promise_type& p) const;
    // Resumes the innermost awaited routine; returns false once the whole routine has ended.
    bool Step(RoutineId id, Routine::Handle root);
    void ReportError(std::exception_ptr error);

    const Time& time_;
    std::vector<RunningRoutine> routines_;
    std::vector<TimedCall> calls_;
    std::vector<RoutineId> executing_;
    std::vector<PausedOwner> paused_;
    bool iterating_ = false;
    RoutineId nextId_ = 1;
};

}  // namespace platform
