// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "app/fireworks/CommandLine.h"

namespace engine {
class World;
}

namespace app {

// Runs the toy as the command line asks; returns the process exit status.
int RunFireworks(const CommandLine& commandLine);
// Prints the run's figures as one JSON object on a line of standard output (--stats).
void PrintStats(const engine::World& world, std::uint64_t frames);

}  // namespace app
