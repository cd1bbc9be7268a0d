#include <malloc.h>

#include "apps/backgammon/Options.h"
#include "apps/backgammon/Runner.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Frame-sized buffers (the scene's target, resized with its scale) and the shader
    // compiler's big blocks go straight to the system and back to it when freed, instead of
    // leaving holes in the heap that the resident set keeps.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    return app::Run(parsed.options);
}
