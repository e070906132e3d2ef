// SPDX-License-Identifier: GPL-3.0-or-later
// The toy started on a copy of its own assets folder with one file swapped for something that is
// not a sound, a text or a font to read: a folder, a FIFO nobody writes to, a file far too large.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/Resources.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ToyProcess.h"

namespace fs = std::filesystem;

namespace {

enum class Swap { Folder, Fifo, TooLarge };

// The lines of output that start with "warning: " and mention the text.
int WarningsNaming(const std::string& output, const std::string& text) {
    std::istringstream lines(output);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("warning: ", 0) == 0 && line.find(text) != std::string::npos) ++count;
    return count;
}

TEST(BadAssetsTest, AnAssetThatIsNoRegularFileOrTooLargeIsRefusedWithOneWarningAndTheToyRuns) {
    const struct Case {
        const char* file;  // under the assets folder
        Swap swap;
        const char* says;
    } cases[] = {
        {"Audio/Firework Explode Immediate.wav", Swap::Folder, "not a regular file"},
        {"Audio/Firework Explode Immediate.wav", Swap::Fifo, "not a regular file"},
        {"Audio/Firework Explode Immediate2.wav", Swap::TooLarge, "larger than 64 MB"},
        {"Text/WhatsNewText.txt", Swap::Folder, "not a regular file"},
        {"Text/WhatsNewText.txt", Swap::Fifo, "not a regular file"},
        {"Fonts/Andika-Regular.ttf", Swap::Fifo, "not a regular file"},
        {"Fonts/Andika-Bold.ttf", Swap::TooLarge, "larger than 64 MB"},
    };
    static_assert(engine::Resources::kMaxFileBytes == 64u << 20, "the cases say 64 MB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::TempFolder folder;
        const fs::path assets = folder.Path() / "assets";
        fs::copy(fs::path(FIREWORKS_BUILD_DIR) / "assets", assets, fs::copy_options::recursive);
        const fs::path file = assets / c.file;
        ASSERT_TRUE(fs::remove(file));
        switch (c.swap) {
            case Swap::Folder: fs::create_directory(file); break;
            case Swap::Fifo: ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); break;
            case Swap::TooLarge:
                std::ofstream(file, std::ios::binary) << "RIFF";
                fs::resize_file(file, engine::Resources::kMaxFileBytes + 1);  // sparse: no disk is used
                break;
        }
        // Long enough for the menu and its What's New after the splash, with bursts to be heard
        // and labels to be measured. A toy that waits on the FIFO is stopped and fails the case.
        const testing_support::ToyRun r = testing_support::RunToy(
            "--headless --frames 40 --dt 0.125 --input tests/data/drag-across.txt --assets " + assets.string() +
                " --data-dir " + (folder.Path() / "data").string(),
            "timeout 60 ");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(WarningsNaming(r.output, c.file), 1) << r.output;
        EXPECT_EQ(WarningsNaming(r.output, c.says), 1) << r.output;
    }
}

}  // namespace
