#include <cstdio>
#include <string>
#include <vector>

#include "app/fireworks/CommandLine.h"
#include "app/fireworks/FireworksApp.h"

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
