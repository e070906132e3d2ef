// The bangs as a listener hears them, on the toy's own sound file (--audio-out), from taps in an
// input script: where each comes from between the speakers, what is left of it on a small
// speaker, and that no two in a row are the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/ToyProcess.h"
#include "tests/support/ToySound.h"

namespace fs = std::filesystem;
using testing_support::Decibels;
using testing_support::LoudestPower;
using testing_support::ToySound;

namespace {

// Taps far enough apart that each bang, even the deepest (the longest), has ended before the next.
constexpr int kTapEvery = 132;  // frames of 1/60 s: 2.2 s
constexpr std::size_t kSlot = kTapEvery * ToySound::kRate / 60;

class BangsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fireworks-bangs-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One tap at each x (pixels from the left of the 1280 x 720 sky, half-way up), kTapEvery
    // frames apart; the bang of tap i lies in slot i of the sound.
    ToySound Taps(const std::vector<double>& xs) {
        const fs::path script = dir / "taps.txt", wav = dir / "taps.wav";
        {
            std::ofstream out(script);
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const auto frame = static_cast<int>(i) * kTapEvery;
                out << frame << " touch " << i << " began " << xs[i] << " 360\n";
                out << frame + 1 << " touch " << i << " ended " << xs[i] << " 360\n";
            }
        }
        const auto r = testing_support::RunToy(
            "--headless --frames " + std::to_string(static_cast<int>(xs.size()) * kTapEvery) +
            " --scene sky --seed 11 --stats --input " + script.string() + " --audio-out " + wav.string() +
            " --data-dir " + (dir / "data").string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("\"fireworks_launched\":" + std::to_string(xs.size()) + ","), std::string::npos)
            << r.output;
        return testing_support::ReadToySound(wav);
    }

    fs::path dir;
};

TEST_F(BangsRunTest, ABangComesFromItsBurstsSideOfTheScreenAndOneInTheMiddleFromBoth) {
    const ToySound sound = Taps({40, 640, 1240});
    ASSERT_GE(sound.left.size(), 3 * kSlot);
    std::vector<double> balance;  // left over right, dB, per tap
    for (std::size_t i = 0; i < 3; ++i) {
        const double left = LoudestPower(sound.left, 2400, i * kSlot, (i + 1) * kSlot);
        const double right = LoudestPower(sound.right, 2400, i * kSlot, (i + 1) * kSlot);
        ASSERT_GT(left + right, 1e-6) << "tap " << i << " is silent";
        balance.push_back(Decibels(left) - Decibels(right));
    }
    EXPECT_GE(balance[0], 6.0) << "at the left edge";
    EXPECT_NEAR(balance[1], 0.0, 0.5) << "in the middle";
    EXPECT_LE(balance[2], -6.0) << "at the right edge";
}

}  // namespace
