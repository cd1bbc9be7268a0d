#pragma once

#include "apps/backgammon/Options.h"

namespace app {

// Builds the world for the command line's options (and the data folder's settings file where
// they leave a setting open), runs it to the end and returns the process exit status.
int Run(const Options& commandLine);

}  // namespace app
