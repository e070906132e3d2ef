// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/ProcessStart.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace sdlbackend {

std::optional<unsigned long long> StartTicksOfStatLine(std::string_view line) {
    // The name is in parentheses and may hold any of them: the fields go on after the last.
    const std::size_t close = line.rfind(')');
    // An empty line ends here too, which is how a stat file that could not be read becomes
    // nullopt.
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(close + 1);
    constexpr int kFieldsAfterName = 20;  // the state (3rd) to the start time (22nd)
    // Each pass drops at least one character, so the loop ends at the wanted field or when the
    // text runs out.
    for (int field = 1;; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        // find gives npos, the largest size, when no space follows; the field then reaches to the
        // end of the line.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == kFieldsAfterName) {
            unsigned long long ticks = 0;
            const std::string_view digits = rest.substr(0, end);
            const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
            // The whole field must be a number that fits: "12x" stops early and is refused, as is
            // an overflow.
            if (error != std::errc{} || at != digits.data() + digits.size()) return std::nullopt;
            return ticks;
        }
        rest.remove_prefix(end);
    }
}

std::optional<double> MillisecondsSinceProcessStart() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::ifstream file("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::optional<unsigned long long> ticks = StartTicksOfStatLine(line);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // CLOCK_BOOTTIME goes on counting while the system is suspended, as the recorded start does; a
    // clock that pauses would make the difference too small.
    if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    // With 100 ticks per second, a start at tick 480 is 4800 ms after boot; at 5000 ms the result
    // is 200.
    return nowMs - static_cast<double>(*ticks) * 1e3 / static_cast<double>(perSecond);
#else
    return std::nullopt;
#endif
}

}  // namespace sdlbackend
