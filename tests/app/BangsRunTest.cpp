// SPDX-License-Identifier: GPL-3.0-or-later
// The bangs as a listener hears them, on the toy's own sound file (--audio-out), from taps in an
// input script: where each comes from between the speakers, what is left of it on a small
// speaker, and that no two in a row are the same.
#include <gtest/gtest.h>

#include <algorithm>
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

// Each bang of six taps in the middle: where it starts (the voice starts at a frame's first
// sample, 800 to a frame) and its first 0.1 s.
std::vector<std::vector<double>> Openings(const ToySound& sound, std::size_t taps) {
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < taps; ++i) {
        std::size_t onset = i * kSlot;
        while (onset < (i + 1) * kSlot && std::abs(sound.left[onset]) < 1e-4) ++onset;
        onset -= onset % 800;
        out.emplace_back(sound.left.begin() + static_cast<std::ptrdiff_t>(onset),
                         sound.left.begin() + static_cast<std::ptrdiff_t>(onset + ToySound::kRate / 10));
    }
    return out;
}

// How alike b is to a, at best, over every pitch the toy might have played the same clip at:
// b is read r times as fast (r from 1/2 to 2) and correlated with a (1: the same waveform).
double BestLikeness(const std::vector<double>& a, const std::vector<double>& b) {
    double best = 0, aa = 0;
    for (const double v : a) aa += v * v;
    for (double r = 0.5; r <= 2.0; r *= 1.0003) {
        double ab = 0, bb = 0;
        for (std::size_t n = 0; n < a.size(); ++n) {
            const double at = static_cast<double>(n) * r;
            const auto i = static_cast<std::size_t>(at);
            if (i + 1 >= b.size()) break;
            const double v = b[i] + (b[i + 1] - b[i]) * (at - static_cast<double>(i));
            ab += a[n] * v;
            bb += v * v;
        }
        if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

TEST_F(BangsRunTest, NoTwoBangsInARowAreTheSameSoundAndEachCarriesOnASmallSpeaker) {
    constexpr std::size_t kTaps = 6;
    const ToySound sound = Taps(std::vector<double>(kTaps, 640));
    ASSERT_GE(sound.left.size(), kTaps * kSlot);
    const auto openings = Openings(sound, kTaps);
    for (std::size_t i = 1; i < kTaps; ++i)
        EXPECT_LT(BestLikeness(openings[i - 1], openings[i]), 0.6) << "bangs " << i - 1 << " and " << i;

    // A phone's speaker plays little below 400 Hz: the loudest 50 ms of each bang keeps within
    // 4 dB through it.
    const std::vector<double> small = testing_support::HighPass(sound.left, 400);
    for (std::size_t i = 0; i < kTaps; ++i) {
        const double full = Decibels(LoudestPower(sound.left, 2400, i * kSlot, (i + 1) * kSlot));
        const double phone = Decibels(LoudestPower(small, 2400, i * kSlot, (i + 1) * kSlot));
        EXPECT_GT(full, -40) << "bang " << i << " is silent";
        EXPECT_GE(phone, full - 4.0) << "bang " << i << ": " << full << " dBFS, through a small speaker " << phone;
    }
}

}  // namespace
