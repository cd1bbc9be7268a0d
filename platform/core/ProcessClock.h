#pragma once

namespace platform {

// Milliseconds since the kernel started this process (the dynamic loader's work included), so
// that a start-up can be timed from inside as a person launching the program sees it. The
// origin is known to the kernel's clock tick (10 ms on most systems); differences between two
// readings are exact.
double MsSinceProcessStart();

}  // namespace platform
