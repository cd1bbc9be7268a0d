#include "apps/backgammon/Options.h"
#include "apps/backgammon/Runner.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    return app::Run(parsed.options);
}
