#pragma once
#include "app/fireworks/CommandLine.h"

namespace app {

// Runs the toy as the command line asks; returns the process exit status.
int RunFireworks(const CommandLine& commandLine);

}  // namespace app
