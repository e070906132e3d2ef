// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "app/fireworks/CommandLine.h"
#include "app/fireworks/FireworksApp.h"

#ifdef FIREWORKS_LSAN_SUPPRESSIONS
// LeakSanitizer reads these before the program starts; LSAN_OPTIONS, when set, comes after them.
// The full unwinder names the system library a leak came from where that library keeps no frame
// pointers (Mesa's driver in a window); the tests, which open no such window, set the fast one.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" FIREWORKS_LSAN_SUPPRESSIONS ":print_suppressions=0:fast_unwind_on_malloc=0";
}
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto commandLine = app::CommandLine::Parse(args, error);
    if (!commandLine) {
        std::fprintf(stderr, "fireworks: %s\n%s", error.c_str(), app::CommandLine::Usage());
        return 2;
    }
    if (commandLine->help) {
        std::fputs(app::CommandLine::Usage(), stdout);
        return 0;
    }
    if (const std::string refused = app::CheckOutputFiles(*commandLine); !refused.empty()) {
        std::fprintf(stderr, "fireworks: %s\n", refused.c_str());
        return 2;
    }
    return app::RunFireworks(*commandLine);
}
