// SPDX-License-Identifier: GPL-3.0-or-later
// What parents set up for the child, in the real toy run headless: the sound's volume heard in
// its --audio-out, the bedtime reached at its minute mark, and the grown-ups' gate before links.
// Each run has a data folder of its own and is driven by an input script as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/ToyProcess.h"
#include "tests/support/ToyStats.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kVolumeSlider = "Canvas/SettingsPanel/TogglePanel/Rows/VolumeGroup/VolumeSlider";

class ParentsRunTest : public ::testing::Test {
protected:

    // A run on a data folder (made on first use) with a script; its stats line.
    nlohmann::json Run(const std::string& data, int frames, const std::string& script, const std::string& options = "") {
        fs::create_directories(dir / data);
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const auto r = testing_support::RunToy("--headless --seed 3 --stats --frames " + std::to_string(frames) +
                                               " --input " + file.string() + " --data-dir " + (dir / data).string() +
                                               " " + options);
        return testing_support::StatsOf(r);
    }
    // The left channel of a WAV file the toy wrote (16-bit stereo, its 44-byte header).
    std::vector<float> Left(const fs::path& wav) {
        std::ifstream in(wav, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> left;
        for (std::size_t at = 44; at + 4 <= bytes.size(); at += 4) {
            const auto lo = static_cast<std::uint8_t>(bytes[at]), hi = static_cast<std::uint8_t>(bytes[at + 1]);
            left.push_back(static_cast<float>(static_cast<std::int16_t>(lo | (hi << 8))) / 32768.0f);
        }
        return left;
    }
    // The RMS level in dBFS of the sound between two times.
    static double LevelDb(const std::vector<float>& samples, double from, double to) {
        const auto a = static_cast<std::size_t>(from * 48000), b = std::min(samples.size(), static_cast<std::size_t>(to * 48000));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return b > a ? 10 * std::log10(std::max(sum / static_cast<double>(b - a), 1e-20)) : -200;
    }

    testing_support::TempFolder folder;
    const fs::path dir = folder.Path();
};

// Play, then one tap in the sky two seconds in: its bang is what follows.
const char* const kPlayAndTap = "4 click Canvas/MenuPanel/PlayButton\n120 mouse down 640 360\n121 mouse up 640 360\n";

TEST_F(ParentsRunTest, TheVolumeSliderScalesTheBangsTheToyPlays) {
    // Two installs, past their first start; one has the slider tapped in its middle: 50 %.
    for (const char* data : {"full", "half"}) Run(data, 2, "");
    Run("half", 14, std::string("2 click Canvas/MenuPanel/SettingsButton\n6 click ") + kVolumeSlider +
                        "\n10 click Canvas/SettingsPanel/BackButton\n");
    double level[2];
    int i = 0;
    for (const char* data : {"full", "half"}) {
        const fs::path wav = dir / (std::string(data) + ".wav");
        const auto stats = Run(data, 240, kPlayAndTap, "--audio-out " + wav.string());
        EXPECT_EQ(stats["state"], "PlayState");
        level[i++] = LevelDb(Left(wav), 2.0, 4.0);
    }
    EXPECT_GT(level[0], -45) << "the tap's bang is heard";
    // Half the amplitude is 6 dB down.
    EXPECT_NEAR(level[0] - level[1], 6.02, 0.5) << level[0] << " dBFS at 100 %, " << level[1] << " at 50 %";
}

// Play at quarter-second frames: frame N ends at (N + 1) / 4 s, and play starts with the click's
// release in frame 3, one second in.
int FrameAt(double seconds) { return static_cast<int>(seconds * 4) - 1; }

TEST_F(ParentsRunTest, BedtimeEndsPlayWithAFinaleThenTheToyRestsAndATapGivesASmallQuietBurst) {
    // Bedtime after five minutes, chosen on the settings screen; the idle show off, so that every
    // firework counted is the finale's or a tap's.
    const std::string settings = "2 click Canvas/MenuPanel/SettingsButton\n"
                                 "6 click Canvas/SettingsPanel/TogglePanel/Rows/FireworksShowGroup/FireworksShowToggle\n"
                                 "10 click Canvas/SettingsPanel/BackButton\n";
    for (const char* data : {"night", "day"}) {
        Run(data, 2, "");
        Run(data, 14, settings);
    }
    Run("night", 14, "2 click Canvas/MenuPanel/SettingsButton\n"
                     "6 click Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/Bedtime5\n"
                     "10 click Canvas/SettingsPanel/BackButton\n");
    const std::string play = "2 click Canvas/MenuPanel/PlayButton\n";
    const std::string dt = "--dt 0.25";
    // The click's own firework; then nothing until the minute mark.
    const auto before = Run("night", FrameAt(300.5), play, dt);
    EXPECT_EQ(before["bedtime"], "counting");
    EXPECT_EQ(before["fireworks_launched"], 1);
    EXPECT_EQ(before["at_rest"], true) << "it rests while it counts";
    EXPECT_NEAR(before["seconds_until_due"].get<double>(), 0.5, 0.3) << "and wakes for the minute mark";
    const auto finale = Run("night", FrameAt(302), play, dt);
    EXPECT_EQ(finale["bedtime"], "finale");
    EXPECT_GE(finale["fireworks_launched"].get<int>(), 2);
    EXPECT_EQ(finale["at_rest"], false);
    // A few bursts, the fade over, the last sparks out: resting with nothing due.
    const auto asleep = Run("night", FrameAt(310), play, dt);
    EXPECT_EQ(asleep["bedtime"], "asleep");
    EXPECT_EQ(asleep["fireworks_launched"], 1 + 5);
    EXPECT_EQ(asleep["particles_alive"], 0);
    EXPECT_EQ(asleep["at_rest"], true);
    EXPECT_TRUE(asleep["seconds_until_due"].is_null()) << asleep.dump();

    // A tap at 308 s: at night a small burst, quieter by far than the same tap in the day.
    const std::string tap = play + std::to_string(FrameAt(308)) + " mouse down 640 360\n" +
                            std::to_string(FrameAt(308) + 1) + " mouse up 640 360\n";
    double level[2];
    int sparks[2];
    int i = 0;
    for (const char* data : {"day", "night"}) {
        const fs::path wav = dir / (std::string(data) + ".wav");
        const auto stats = Run(data, FrameAt(308) + 3, tap, dt + " --audio-out " + wav.string());
        sparks[i] = stats["particles_alive"].get<int>();
        level[i++] = LevelDb(Left(wav), 307.9, 308.75);
    }
    EXPECT_GT(sparks[0], 100) << "a day's burst";
    EXPECT_GT(sparks[1], 0);
    EXPECT_LE(sparks[1], sparks[0] / 3) << "a night's burst is small";
    EXPECT_GT(level[0], -45) << "the day's bang is heard";
    EXPECT_GT(level[0] - level[1], 12) << level[0] << " dBFS in the day, " << level[1] << " at night";
    // And the toy rests again once its sparks are out.
    const auto after = Run("night", FrameAt(311), tap, dt);
    EXPECT_EQ(after["at_rest"], true);
    EXPECT_EQ(after["fireworks_launched"], 1 + 5 + 1);
}

TEST_F(ParentsRunTest, LeavingPlayAndComingBackStartsTheBedtimeCountAgain) {
    Run("night", 2, "");
    Run("night", 14, "2 click Canvas/MenuPanel/SettingsButton\n"
                     "6 click Canvas/SettingsPanel/TogglePanel/Rows/BedtimeGroup/Bedtime5\n"
                     "10 click Canvas/SettingsPanel/BackButton\n");
    // Four minutes of play, out by the four corners, back in: five more minutes from there.
    auto corner = [](int frame, int x, int y) {
        return std::to_string(frame) + " mouse down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               std::to_string(frame + 1) + " mouse up " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    const int out = FrameAt(240);
    const std::string script = "2 click Canvas/MenuPanel/PlayButton\n" + corner(out, 5, 715) + corner(out + 2, 1275, 715) +
                               corner(out + 4, 1275, 5) + corner(out + 6, 5, 5) + std::to_string(out + 10) +
                               " click Canvas/MenuPanel/PlayButton\n";
    const auto leftAt = Run("night", out + 9, script, "--dt 0.25");
    EXPECT_EQ(leftAt["state"], "MenuState");
    const auto oldMark = Run("night", FrameAt(310), script, "--dt 0.25");
    EXPECT_EQ(oldMark["state"], "PlayState");
    EXPECT_EQ(oldMark["bedtime"], "counting") << "the first five minutes do not count";
    const auto newMark = Run("night", FrameAt(245 + 305), script, "--dt 0.25");
    EXPECT_EQ(newMark["bedtime"], "asleep");
}

}  // namespace
