// SPDX-License-Identifier: GPL-3.0-or-later
// How loud the toy is, measured on its own sound file (--audio-out) as a listener would hear
// it: ten fingers tapping in one frame against one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/ToyProcess.h"
#include "tests/support/ToySound.h"

namespace fs = std::filesystem;

namespace {

struct Loudness {
    double peak;  // dBFS
    double rms;   // the loudest half second, dBFS
};

// Both channels together: the peak of either, and the loudest half second of their mean power,
// so that a crowd spread across the screen and one bang in the middle are measured alike.
Loudness Measure(const fs::path& wav) {
    const testing_support::ToySound sound = testing_support::ReadToySound(wav);
    double peak = 0;
    std::vector<double> mid(sound.left.size());
    for (std::size_t i = 0; i < sound.left.size(); ++i) {
        peak = std::max({peak, std::abs(sound.left[i]), std::abs(sound.right[i])});
        mid[i] = std::sqrt((sound.left[i] * sound.left[i] + sound.right[i] * sound.right[i]) / 2);
    }
    return {20 * std::log10(peak), testing_support::Decibels(testing_support::LoudestPower(mid, 24000))};
}

class LoudnessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fireworks-loudness-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Fingers landing together in the first frame and lifting in the next, spread over the sky
    // (one alone in the middle, where it is as loud in each channel as its clip).
    Loudness Taps(int fingers) {
        const fs::path script = dir / "taps.txt";
        {
            std::ofstream out(script);
            for (const char* phase : {"began", "ended"})
                for (int i = 0; i < fingers; ++i)
                    out << (phase[0] == 'b' ? 0 : 1) << " touch " << i << ' ' << phase << ' '
                        << (fingers == 1 ? 640 : 140 + 110 * i) << ' ' << (fingers == 1 ? 360 : 200 + 150 * (i % 3))
                        << '\n';
        }
        return Run(script, 180, fingers);
    }
    Loudness Run(const fs::path& script, int frames, int launched = -1) {
        const fs::path wav = dir / "run.wav";
        const auto r = testing_support::RunToy("--headless --frames " + std::to_string(frames) +
                                               " --scene sky --seed 7 --stats --input " + script.string() +
                                               " --audio-out " + wav.string() + " --data-dir " + (dir / "data").string());
        EXPECT_EQ(r.status, 0) << r.output;
        if (launched >= 0) {
            EXPECT_NE(r.output.find("\"fireworks_launched\":" + std::to_string(launched) + ","), std::string::npos)
                << r.output;
        }
        return Measure(wav);
    }

    fs::path dir;
};

TEST_F(LoudnessRunTest, TenTapsInOneFrameAreAtMostAFewDecibelsLouderThanOne) {
    const Loudness one = Taps(1), ten = Taps(10);
    SCOPED_TRACE(testing::Message() << "one: peak " << one.peak << ", RMS " << one.rms << "; ten: peak " << ten.peak
                                    << ", RMS " << ten.rms << " dBFS");
    EXPECT_LE(ten.rms - one.rms, 4.0);
    // One bang keeps its level: the clip's -3 dBFS peak at the sound volume 0.6 and the mixer's
    // headroom of one half is -13.4 dBFS.
    EXPECT_NEAR(one.peak, -13.4, 1.0);
    EXPECT_LT(ten.peak, -1.0);
}

TEST_F(LoudnessRunTest, TenFingersSweepingTheSkyForFiveSecondsStayUnderTheCeiling) {
    // Back and forth across the screen at 60 px a frame, each finger in its own band.
    const fs::path script = dir / "storm.txt";
    {
        std::ofstream out(script);
        for (int frame = 0; frame < 300; ++frame)
            for (int f = 0; f < 10; ++f) {
                const double span = 1240, along = std::fmod(60.0 * frame + 97.0 * f, 2 * span);
                out << frame << " touch " << f << (frame == 0 ? " began " : " moved ")
                    << 20 + (along < span ? along : 2 * span - along) << ' ' << (f + 0.5) * 72 << '\n';
            }
    }
    const Loudness storm = Run(script, 330);
    SCOPED_TRACE(testing::Message() << "storm: peak " << storm.peak << ", RMS " << storm.rms << " dBFS");
    EXPECT_LT(storm.peak, -1.0);
}

}  // namespace
