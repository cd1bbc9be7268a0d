#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

class World;

// What drives the frames: the window backend (real time, events from the window, drawing) or the
// headless one (a fixed step, as fast as the CPU allows).
class FrameBackend {
public:
    virtual ~FrameBackend() = default;
    // Before a frame: gather input into the world. False ends the loop (the window was closed).
    virtual bool BeginFrame(World& world) = 0;
    // Duration of the frame about to run, in unscaled seconds.
    virtual double FrameDelta(World& world) = 0;
    // After a frame: draw and present, pace the loop.
    virtual void EndFrame(World& world) = 0;
    // Called once when the loop has ended, before the world goes away.
    virtual void Finish(World&) {}
};

class HeadlessBackend : public FrameBackend {
public:
    explicit HeadlessBackend(double step = 1.0 / 60.0) : step_(step) {}
    bool BeginFrame(World&) override { return true; }
    double FrameDelta(World&) override { return step_; }
    void EndFrame(World&) override {}

private:
    double step_;
};

struct LoopOptions {
    // Stop after this many frames.
    std::optional<std::uint64_t> maxFrames;
};

// Runs frames until the backend or the game asks to stop, or maxFrames have run. Returns the
// number of frames run.
std::uint64_t RunLoop(World& world, FrameBackend& backend, const LoopOptions& options = {});

// Runs `frames` headless frames of `step` seconds; for tests.
void StepFrames(World& world, std::uint64_t frames, double step = 1.0 / 60.0);
// Runs headless frames until `done` holds, at most `maxFrames`; returns the frames run (0 when
// it held already).
std::uint64_t StepFramesUntil(World& world, const std::function<bool()>& done,
                              std::uint64_t maxFrames, double step = 1.0 / 60.0);
// Runs headless frames until `seconds` of unscaled time have passed.
void StepSeconds(World& world, double seconds, double step = 1.0 / 60.0);

}  // namespace platform
