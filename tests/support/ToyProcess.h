#pragma once
// Runs the fireworks executable (FIREWORKS_EXE, set by the test's build) through the shell, as a
// user or a script would.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct ToyRun {
    int status = -1;     // the exit status; -1 when the toy did not exit normally
    std::string output;  // standard output and standard error together
};

// shellPrefix goes before the executable: variable settings or a `ulimit ...;`.
inline ToyRun RunToy(const std::string& arguments, const std::string& shellPrefix = "") {
    ToyRun result;
    const std::string command = shellPrefix + std::string(FIREWORKS_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace testing_support
