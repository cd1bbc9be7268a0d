#pragma once

#include "apps/backgammon/Options.h"

namespace app {

// Builds the world for the options, runs it to the end and returns the process exit status.
int Run(const Options& options);

}  // namespace app
