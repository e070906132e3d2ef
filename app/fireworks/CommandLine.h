// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toy's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    std::uint64_t frames = 0;         // 0: run until closed (windowed) / required for headless
    float dt = 1.0f / 60.0f;
    int width = 1280;
    int height = 720;
    bool sizeGiven = false;           // --size: a window keeps it instead of fitting the display
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> sparkBudget;  // headless: live sparks the bursts are thinned to
    std::string inputPath;
    std::string screenshotPath;
    std::string audioOutPath;         // headless: the run's sound as a WAV file
    bool stats = false;
    std::string dataDir;
    std::string assetsDir;            // unset: $FIREWORKS_ASSETS, else found beside the program
    std::string language;             // --lang CODE; unset: the system's (LC_ALL, LC_MESSAGES, LANG)
    std::optional<bool> editor;       // unset: the desktop build's default (on)
    bool software = false;            // windowed: force the software renderer
    std::string scene = "play";       // "play", "sky" or "gallery"
    bool dev = false;                 // a development run (screenshots on P)
    bool help = false;

    // Parses argv; on a mistake returns nullopt and sets error to a one-line message.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};

// The files a run writes must be regular files or new paths: at a FIFO the run would wait for a
// reader, at a folder or a device it would run in full and fail at the end. Empty when they are,
// else a one-line message.
std::string CheckOutputFiles(const CommandLine& commandLine);

}  // namespace app
