// SPDX-License-Identifier: GPL-3.0-or-later
// The app's screens end to end: the toy run headless on a data folder of its own, driven by input
// scripts, and read back from its --stats line and its settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/ToyProcess.h"
#include "tests/support/ToyStats.h"

namespace fs = std::filesystem;

namespace {

class ScreensRunTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    // Runs the toy for a number of frames with a script; its stats, or a failure naming the output.
    nlohmann::json Run(int frames, const std::string& script = "", const std::string& options = "") {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const auto r = testing_support::RunToy("--headless --seed 4 --stats --frames " + std::to_string(frames) +
                                               " --input " + file.string() + " --data-dir " + (dir / "data").string() +
                                               " " + options);
        return testing_support::StatsOf(r);
    }
    std::string SettingsFile() const {
        std::ifstream in(dir / "data" / "preferences.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A first start, so that later ones open no dialog over the menu.
    void FirstStart() { Run(2); }

    testing_support::TempFolder folder;
    const fs::path dir = folder.Path();
};

// A tap on a 1280 x 720 screen: without a touch screen the mouse is the finger the screens
// see, down in one frame and up in the next.
std::string Tap(int frame, int x, int y) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely on a literal put before a temporary.
    std::string at(" ");
    at.append(std::to_string(x)).append(" ").append(std::to_string(y)).append("\n");
    std::string line = std::to_string(frame);
    line.append(" mouse down").append(at).append(std::to_string(frame + 1)).append(" mouse up").append(at);
    return line;
}
constexpr int kTopLeft[] = {100, 650}, kTopRight[] = {1180, 650}, kBottomRight[] = {1180, 70},
              kBottomLeft[] = {100, 70};

std::string Taps(int fromFrame, std::initializer_list<const int*> corners) {
    std::string script;
    int frame = fromFrame;
    for (const int* c : corners) {
        script += Tap(frame, c[0], c[1]);
        frame += 4;
    }
    return script;
}

TEST_F(ScreensRunTest, AFirstStartOpensWhatsNewOverTheMenuAndASecondStartOfTheVersionDoesNot) {
    const auto first = Run(10);
    EXPECT_EQ(first["state"], "MenuState");
    EXPECT_EQ(first["dialogs_open"], 1);
    EXPECT_EQ(first["show_enabled"], false);
    EXPECT_EQ(first["pinned"], false);
    EXPECT_EQ(first["errors"], 0);
    const std::string settings = SettingsFile();
    EXPECT_NE(settings.find("\"LastVersionRan\""), std::string::npos) << settings;
    const auto second = Run(10);
    EXPECT_EQ(second["state"], "MenuState");
    EXPECT_EQ(second["dialogs_open"], 0);
}

TEST_F(ScreensRunTest, WhatsNewKeepsTheMenuFromClicksUntilItIsClosed) {
    const std::string play = "4 click Canvas/MenuPanel/PlayButton\n";
    const auto covered = Run(10, play);
    EXPECT_EQ(covered["state"], "MenuState");
    EXPECT_EQ(covered["dialogs_open"], 1);
    fs::remove_all(dir / "data");
    const auto closed = Run(14, "4 click DialogTemplate(Clone)/Panel/CloseButton\n8 click Canvas/MenuPanel/PlayButton\n");
    EXPECT_EQ(closed["dialogs_open"], 0);
    EXPECT_EQ(closed["state"], "PlayState");
}

TEST_F(ScreensRunTest, PlayThenTheFourCornersClockwiseComeBackToTheMenu) {
    FirstStart();
    const std::string play = "5 click Canvas/MenuPanel/PlayButton\n";
    EXPECT_EQ(Run(12, play)["state"], "PlayState");
    const struct {
        const char* label;
        std::string taps;
        const char* state;
    } cases[] = {
        {"clockwise", Taps(20, {kTopLeft, kTopRight, kBottomRight, kBottomLeft}), "MenuState"},
        {"clockwise from the bottom left", Taps(20, {kBottomLeft, kTopLeft, kTopRight, kBottomRight}), "MenuState"},
        {"counter-clockwise", Taps(20, {kTopLeft, kBottomLeft, kBottomRight, kTopRight, kTopLeft}), "PlayState"},
        {"broken by the middle", Taps(20, {kTopLeft, kTopRight}) + Tap(28, 640, 360) +
                                     Taps(32, {kBottomRight, kBottomLeft}), "PlayState"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(60, play + c.taps)["state"], c.state) << c.label;
}

TEST_F(ScreensRunTest, SettingsTogglesWriteTheirKeysAndTheBackButtonReturnsToTheMenu) {
    FirstStart();
    const auto stats = Run(30,
                           "4 click Canvas/MenuPanel/SettingsButton\n"
                           "8 click Canvas/SettingsPanel/TogglePanel/Rows/SoundToggle\n"
                           "12 click Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup/FireworksShowToggle\n"
                           "16 click Canvas/SettingsPanel/BackButton\n");
    EXPECT_EQ(stats["state"], "MenuState");
    const auto settings = nlohmann::json::parse(SettingsFile());
    int muted = -1, show = -1;
    for (const auto& entry : settings["entries"]) {
        if (entry["key"] == "IsSoundMuted") muted = entry["int"].get<int>();
        if (entry["key"] == "FireworksShowMode") show = entry["int"].get<int>();
    }
    EXPECT_EQ(muted, 1) << settings.dump();
    EXPECT_EQ(show, 0) << settings.dump();
}

TEST_F(ScreensRunTest, TheShowLaunchesAfterTwoAndAHalfIdleSecondsAndHoldsWhileAFingerIsDown) {
    FirstStart();
    const std::string play = "5 click Canvas/MenuPanel/PlayButton\n";
    // The click's own firework comes from the launcher (the mouse stands in for a finger).
    const auto launchedByClick = Run(9, play)["fireworks_launched"].get<int>();
    // Two seconds after the click: nothing yet; a little past two and a half: the show has begun.
    const auto early = Run(7 + 120, play);
    EXPECT_EQ(early["show_enabled"], true);
    EXPECT_EQ(early["fireworks_launched"].get<int>(), launchedByClick);
    const auto late = Run(7 + 170, play);
    EXPECT_GT(late["fireworks_launched"].get<int>(), launchedByClick);

    // The button held from the click on: only the launcher's own fireworks under it, as with the show off.
    const std::string held = play + "8 mouse down 640 200\n";
    const int heldWithShow = Run(7 + 300, held)["fireworks_launched"].get<int>();
    Run(20, "4 click Canvas/MenuPanel/SettingsButton\n"
            "8 click Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup/FireworksShowToggle\n"
            "12 click Canvas/SettingsPanel/BackButton\n");
    const auto heldWithoutShow = Run(7 + 300, held);
    EXPECT_EQ(heldWithoutShow["show_enabled"], false);
    EXPECT_EQ(heldWithShow, heldWithoutShow["fireworks_launched"].get<int>());
}

}  // namespace
