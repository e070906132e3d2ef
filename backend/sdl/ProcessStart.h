// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long ago the process started, for the first frame's time in the log: from the kernel's
// own record of the start (Linux: /proc/self/stat's start time against CLOCK_BOOTTIME), so
// that loading the program and its libraries counts too. The kernel keeps that start in
// clock ticks (10 ms on most systems), rounded down: a figure may be up to one tick long,
// never short.
#include <optional>
#include <string_view>

namespace sdlbackend {

// Milliseconds since the process started; nullopt where the system does not tell (no /proc).
std::optional<double> MillisecondsSinceProcessStart();

// The start time field (the 22nd, in clock ticks after boot) of a /proc/PID/stat line; nullopt
// when the line is not one. The command name (the 2nd) may hold spaces and parentheses.
std::optional<unsigned long long> StartTicksOfStatLine(std::string_view line);

}  // namespace sdlbackend
