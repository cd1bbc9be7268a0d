/*
 * Steps a world frame by frame, either through a backend until something ends the loop, or for a
 * bounded run of fixed steps that ignores QuitRequested.
 */
#include "platform/core/MainLoop.h"

#include <cmath>

#include "platform/core/World.h"

namespace platform {

std::uint64_t RunLoop(World& world, FrameBackend& backend, const LoopOptions& options) {
    std::uint64_t frames = 0;
    while (!world.QuitRequested()) {
        if (options.maxFrames && frames >= *options.maxFrames) break;
        if (!backend.BeginFrame(world)) break;
        world.Step(backend.FrameDelta(world));
        backend.EndFrame(world);
        ++frames;
    }
    backend.Finish(world);
    return frames;
}

void StepFrames(World& world, std::uint64_t frames, double step) {
    for (std::uint64_t i = 0; i < frames; ++i)
        world.Step(step);
}

std::uint64_t StepFramesUntil(World& world, const std::function<bool()>& done,
                              std::uint64_t maxFrames, double step) {
    std::uint64_t n = 0;
    // A result of maxFrames doesn't tell whether `done` holds, as it isn't asked again after the
    // last step.
    while (n < maxFrames && !done()) {
        world.Step(step);
        ++n;
    }
    return n;
}

void StepSeconds(World& world, double seconds, double step) {
    // Rounds up, so 6.6 steps run 7 frames; the 1e-9 keeps a quotient a hair above 6 at 6.
    const auto frames = static_cast<std::uint64_t>(std::ceil(seconds / step - 1e-9));
    StepFrames(world, frames, step);
}

}  // namespace platform
