#pragma once
#include <cstdint>

#include "app/fireworks/CommandLine.h"

namespace app {

// Runs the toy as the command line asks; returns the process exit status.
int RunFireworks(const CommandLine& commandLine);
// Prints the run's figures as one JSON object on a line of standard output (--stats).
void PrintStats(std::uint64_t frames);

}  // namespace app
