#pragma once

#include <cstdint>

namespace platform {

// The clock of the frame loop. Game code reads it; only the loop advances it.
struct Time {
    // Scaled game time since start, in seconds; what delays and timed calls are measured in.
    double time = 0.0;
    double unscaledTime = 0.0;
    // Duration of the current frame, scaled and unscaled.
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // Number of the current frame; 0 before the first frame ran.
    std::uint64_t frameCount = 0;
};

}  // namespace platform
