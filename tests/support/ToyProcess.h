// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the fireworks executable (FIREWORKS_EXE, set by the test's build), or any command, through
// the shell, as a user or a script would.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testing_support {

struct ToyRun {
    int status = -1;     // the exit status; -1 when the toy did not exit normally
    std::string output;  // standard output and standard error together
};

// Any command line, through the shell, its standard error with its output.
inline ToyRun RunCommand(const std::string& commandLine) {
    ToyRun result;
    const std::string command = commandLine + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) result.output += buffer.data();
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// shellPrefix goes before the executable: variable settings or a `ulimit ...;`.
inline ToyRun RunToy(const std::string& arguments, const std::string& shellPrefix = "") {
    return RunCommand(shellPrefix + std::string(FIREWORKS_EXE) + " " + arguments);
}

// The output's last line (the --stats line of a run), without its newline.
inline std::string LastLine(std::string output) {
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output.substr(output.rfind('\n') + 1);
}

}  // namespace testing_support
