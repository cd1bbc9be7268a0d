#include "platform/core/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace platform {

namespace {

double BootClockMs() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The process's start on the boot clock, from /proc/self/stat (field 22, in clock ticks); the
// first reading stands in for it where that file cannot be read.
double StartMs() {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in field 2 may hold spaces and parentheses: count from its last ')'.
    const auto close = stat.rfind(')');
    const long ticks = sysconf(_SC_CLK_TCK);
    if (close != std::string::npos && ticks > 0) {
        std::istringstream fields(stat.substr(close + 1));
        std::string field;
        // Fields 3 to 21 come before the start time.
        for (int i = 3; i <= 21 && (fields >> field); ++i) {
        }
        unsigned long long start = 0;
        if (fields >> start) return double(start) * 1e3 / double(ticks);
    }
    return BootClockMs();
}

}  // namespace

double MsSinceProcessStart() {
    static const double start = StartMs();
    return BootClockMs() - start;
}

}  // namespace platform
