#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

class Scheduler;

// Times this close to a due time count as reached: sums of 1/60 s steps land a hair below round
// figures, and a wait of 0.5 s must end on frame 30.
inline constexpr double kTimeEpsilon = 1e-7;

// A routine that runs over several frames: a C++20 coroutine that co_awaits Wait(seconds),
// NextFrame{}, WaitUntil(predicate) or another Routine. It is started on a component
// (Component::StartRoutine), which owns it; it never runs before it is started and never resumes
// once stopped.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, ScaledTime, UnscaledTime, Until };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        WaitKind wait = WaitKind::None;
        double wakeTime = 0.0;
        std::uint64_t suspendFrame = 0;
        std::function<bool()> until;
        // The routine this one is waiting on, if any; resumed in its place.
        Handle child;
        // The routine waiting on this one; resumed when this one ends.
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Transfer {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept {
                    auto next = h.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Transfer{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it at once, until its first wait, and resumes the awaiting routine
    // when it ends. An exception inside it reaches the awaiting routine.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    Handle await_suspend(Handle parent) noexcept;
    void await_resume() {
        if (parent_) parent_.promise().child = {};
        parent_ = {};
        if (!handle_) return;
        auto error = handle_.promise().error;
        Reset();
        if (error) std::rethrow_exception(error);
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
    Handle parent_;
};

// co_await Wait(s): resume after s seconds of scaled game time, at the earliest on the next frame.
// Each awaiter has a constructor of its own: clang 14 (the fuzz build) has no parenthesised
// initialisation of aggregates.
struct Wait {
    explicit Wait(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitAtMost(s, pred): resume once pred() holds or s seconds of scaled game time have
// passed, whichever comes first; at the earliest on the next frame.
struct WaitAtMost {
    WaitAtMost(double s, std::function<bool()> p) : seconds(s), predicate(std::move(p)) {}
    double seconds;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitRealtime(s): as Wait, in unscaled time.
struct WaitRealtime {
    explicit WaitRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): resume on the first later frame on which pred() holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace platform
