/*
 * Drives coroutines and delayed calls from a frame clock. An awaiter records in the promise what
 * the routine waits for and the frame it suspended on; on later frames RunRoutines follows the
 * chain of awaited routines to the innermost one and resumes it if that wait is over. The
 * scheduler's list holds only the outermost handles. Code run from here can start, stop or cancel
 * entries, so they are looked up afresh after it returns, and during a routine pass they are
 * emptied rather than erased.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <stdexcept>

namespace platform {
Routine::Handle Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    // Passed down because the child's own awaiters read the clock through their promise's
    // scheduler, and Start sets it only on the outermost routine.
    child.scheduler = parent.promise().scheduler;
    child.continuation = parent;
    // While the child runs the parent has no timed wait of its own, so Resume, which walks the
    // whole chain, has nothing to shift here.
    parent.promise().wait = WaitKind::None;
    parent.promise().child = handle_;
    parent_ = parent;
    return handle_;
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::ScaledTime;
    p.wakeTime = p.scheduler->time().time + seconds;
    p.suspendFrame = p.scheduler->time().frameCount;
    // Drops a predicate left by an earlier WaitAtMost. Ready tests it for every scaled wait, so a
    // stale one could end this wait early.
    p.until = nullptr;
}

void WaitAtMost::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::ScaledTime;
    p.wakeTime = p.scheduler->time().time + seconds;
    p.suspendFrame = p.scheduler->time().frameCount;
    p.until = std::move(predicate);
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::UnscaledTime;
    p.wakeTime = p.scheduler->time().unscaledTime + seconds;
    p.suspendFrame = p.scheduler->time().frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Frame;
    p.suspendFrame = p.scheduler->time().frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Until;
    p.until = std::move(predicate);
    p.suspendFrame = p.scheduler->time().frameCount;
}

Scheduler::~Scheduler() {
    for (auto& r : routines_) {
        // Destroying the outermost frame also destroys the Routine objects living in it, and each
        // of those frees the frame it owns.
        if (r.handle) r.handle.destroy();
    }
}

RoutineId Scheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    // From here the scheduler owns the coroutine frame and must destroy it itself.
    Routine::Handle handle = routine.Release();
    handle.promise().scheduler = this;
    RoutineId id = nextId_++;
    routines_.push_back({id, owner, handle});
    // Marks the routine as running, so that a Stop from inside it only sets a flag: a coroutine
    // may be destroyed only while suspended.
    executing_.push_back(id);
    handle.resume();
    executing_.pop_back();
    // The first part may have started other routines and grown the vector, so the entry is
    // searched for again by id.
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [id](const RunningRoutine& r) { return r.id == id; });
    if (it == routines_.end()) return 0;
    if (it->stopRequested || handle.done()) {
        // The exception is stored in the frame, so it is reported before the frame is destroyed.
        if (handle.done() && handle.promise().error) ReportError(handle.promise().error);
        handle.destroy();
        // RunRoutines walks by index; erasing here would shift the entries it has yet to visit.
        if (iterating_) {
            it->handle = {};
        } else {
            routines_.erase(it);
        }
        return 0;
    }
    return id;
}

void Scheduler::Stop(RoutineId id) {
    auto it = std::find_if(routines_.begin(), routines_.end(),
                           [id](const RunningRoutine& r) { return r.id == id; });
    if (it == routines_.end()) return;
    if (std::find(executing_.begin(), executing_.end(), id) != executing_.end()) {
        // It is running right now (it stopped itself, or its owner was deactivated from inside
        // it): end it as soon as it suspends.
        it->stopRequested = true;
        return;
    }
    it->handle.destroy();
    if (iterating_) {
        it->handle = {};
    } else {
        routines_.erase(it);
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(), [id](const RunningRoutine& r) {
        return r.id == id && r.handle && !r.stopRequested;
    });
}

void Scheduler::StopRoutines(const void* owner) {
    // The ids are gathered first because Stop can erase from routines_, which would break a loop
    // over it.
    std::vector<RoutineId> ids;
    for (auto& r : routines_) {
        if (r.owner == owner && r.handle) ids.push_back(r.id);
    }
    for (RoutineId id : ids)
        Stop(id);
}

TimedCallId Scheduler::CallAfter(const void* owner, double delay, std::function<void()> action) {
    TimedCallId id = nextId_++;
    // For a paused owner the delay counts from the pause, and Resume adds the length of the pause.
    // Paused at 10, asked at 12 with a delay of 3: due at 13; resumed at 15 it moves by 5 to 18,
    // which is 3 after the resume.
    double from = time_.time;
    for (const PausedOwner& p : paused_) {
        if (p.owner == owner) from = p.time;
    }
    calls_.push_back({id, owner, from + delay, time_.frameCount, std::move(action)});
    return id;
}

void Scheduler::Pause(const void* owner) {
    if (IsPaused(owner)) return;
    paused_.push_back({owner, time_.time, time_.unscaledTime});
}

void Scheduler::Resume(const void* owner) {
    auto it = std::find_if(paused_.begin(), paused_.end(),
                           [owner](const PausedOwner& p) { return p.owner == owner; });
    if (it == paused_.end()) return;
    const double scaled = time_.time - it->time;
    const double unscaled = time_.unscaledTime - it->unscaledTime;
    paused_.erase(it);
    for (TimedCall& c : calls_) {
        if (c.owner == owner) c.due += scaled;
    }
    for (RunningRoutine& r : routines_) {
        if (r.owner != owner || !r.handle) continue;
        // The wait in force sits on the innermost routine, so the whole chain is visited.
        for (Routine::Handle h = r.handle; h; h = h.promise().child) {
            auto& p = h.promise();
            if (p.wait == Routine::WaitKind::ScaledTime) p.wakeTime += scaled;
            if (p.wait == Routine::WaitKind::UnscaledTime) p.wakeTime += unscaled;
        }
    }
}

bool Scheduler::IsPaused(const void* owner) const {
    return std::any_of(paused_.begin(), paused_.end(),
                       [owner](const PausedOwner& p) { return p.owner == owner; });
}

void Scheduler::Cancel(TimedCallId id) {
    std::erase_if(calls_, [id](const TimedCall& c) { return c.id == id; });
}

bool Scheduler::IsPending(TimedCallId id) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [id](const TimedCall& c) { return c.id == id; });
}

bool Scheduler::HasPendingCalls(const void* owner) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [owner](const TimedCall& c) { return c.owner == owner; });
}

void Scheduler::CancelCalls(const void* owner) {
    std::erase_if(calls_, [owner](const TimedCall& c) { return c.owner == owner; });
}

void Scheduler::StopOwner(const void* owner) {
    StopRoutines(owner);
    CancelCalls(owner);
    // The pause goes too; otherwise a later owner at the same address would begin paused.
    std::erase_if(paused_, [owner](const PausedOwner& p) { return p.owner == owner; });
}

void Scheduler::RunTimedCalls() {
    // Only due times and ids are kept, since an action may add or cancel calls and so move the
    // entries of calls_.
    std::vector<std::pair<double, TimedCallId>> due;
    for (const auto& c : calls_) {
        if (!paused_.empty() && IsPaused(c.owner)) continue;
        // The frame test holds back a call asked for earlier in this same frame, even one with a
        // delay of zero.
        if (c.frame < time_.frameCount && c.due <= time_.time + kTimeEpsilon) {
            due.emplace_back(c.due, c.id);
        }
    }
    if (due.empty()) return;
    // Ids grow with scheduling order, so equal due times keep the order they were asked in.
    std::sort(due.begin(), due.end());
    for (const auto& [when, id] : due) {
        auto it = std::find_if(calls_.begin(), calls_.end(),
                               [id = id](const TimedCall& c) { return c.id == id; });
        if (it == calls_.end()) continue;  // cancelled by an earlier call of this frame
        // Moved out and erased before it runs: the action may schedule further calls, and its own
        // id is no longer pending while it executes.
        auto action = std::move(it->action);
        calls_.erase(it);
        try {
            action();
        } catch (...) {
            ReportError(std::current_exception());
        }
    }
}

bool Scheduler::Ready(const Routine::promise_type& p) const {
    // A routine that suspended during this frame waits for a later one, whatever its wait, so a
    // zero-second wait cannot resume twice in a frame.
    if (p.suspendFrame >= time_.frameCount) return false;
    switch (p.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame:
            return true;
        case Routine::WaitKind::ScaledTime:
            // The predicate is evaluated only while the time is not yet reached; a plain Wait has
            // none.
            return p.wakeTime <= time_.time + kTimeEpsilon || (p.until && p.until());
        case Routine::WaitKind::UnscaledTime:
            return p.wakeTime <= time_.unscaledTime + kTimeEpsilon;
        case Routine::WaitKind::Until:
            return !p.until || p.until();
    }
    return true;
}

bool Scheduler::Step(RoutineId id, Routine::Handle root) {
    Routine::Handle leaf = root;
    // Only the innermost routine has a wait to test. When it ends, its final suspend hands control
    // to the routine awaiting it within the same resume.
    while (leaf.promise().child)
        leaf = leaf.promise().child;
    if (!Ready(leaf.promise())) return true;
    executing_.push_back(id);
    leaf.resume();
    executing_.pop_back();
    // The leaf may have ended and been freed by the routine awaiting it, so only the root is
    // asked.
    return !root.done();
}

void Scheduler::RunRoutines() {
    iterating_ = true;
    // Routines started during this pass have run their first part already; they wait.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!routines_[i].handle || routines_[i].stopRequested) continue;
        if (!paused_.empty() && IsPaused(routines_[i].owner)) continue;
        RoutineId id = routines_[i].id;
        Routine::Handle root = routines_[i].handle;
        bool alive = Step(id, root);
        // routines_ may have grown while the routine ran; find it again by index, which is stable
        // while iterating_ is set (nothing is erased).
        RunningRoutine& r = routines_[i];
        if (r.id != id) continue;
        if (!alive || r.stopRequested) {
            // An exception in a nested routine is rethrown in the one awaiting it; only what
            // escapes the outermost routine arrives here.
            if (root.done() && root.promise().error) ReportError(root.promise().error);
            root.destroy();
            r.handle = {};
        }
    }
    iterating_ = false;
    // The pass is over and indices no longer matter, so entries emptied during it can go.
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

void Scheduler::ReportError(std::exception_ptr error) {
    // Stays as the text for exceptions not derived from std::exception; with no onError set,
    // nothing is reported.
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (onError) onError(what.c_str());
}

}  // namespace platform
