// SPDX-License-Identifier: GPL-3.0-or-later
// The firework sounds fireworks-soundgen makes at build time, as the engine and a listener get them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <numeric>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/ProcessState.h"
#include "engine/assets/Resources.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* const kClips[] = {"Audio/Firework Explode 1short2", "Audio/Firework Explode Immediate",
                              "Audio/Firework Explode Immediate2", "Audio/Firework Explode Crackle",
                              "Audio/Firework Explode Rumble", "Audio/Firework Explode Snap"};
const char* const kTap = "Audio/Button Tap";

double Decibels(double amplitude) { return 20 * std::log10(amplitude); }

double Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<double>(s[i])));
    return peak;
}

double Energy(const std::vector<double>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    // Iterators rather than an index loop: GCC 12 at -O3 takes the index loop for an overflow.
    const auto end = s.begin() + static_cast<std::ptrdiff_t>(std::min(to, s.size()));
    const auto begin = s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size()));
    return begin < end ? std::inner_product(begin, end, begin, 0.0) : 0.0;
}

// The signal through a fourth-order low- or high-pass (two Butterworth sections), to measure bands.
std::vector<double> Band(const std::vector<float>& s, int rate, double hz, bool high) {
    const double w = 2 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::numbers::sqrt2;
    const double b0 = (high ? 1 + c : 1 - c) / 2 / (1 + alpha), b1 = (high ? -2 : 2) * b0;
    const double a1 = -2 * c / (1 + alpha), a2 = (1 - alpha) / (1 + alpha);
    std::vector<double> out(s.begin(), s.end());
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : out) {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
    return out;
}

// The mean square of the loudest 50 ms.
double LoudestPower(const std::vector<double>& s) {
    constexpr std::size_t kWindow = 2400;
    double loudest = 0;
    for (std::size_t i = 0; i + kWindow <= s.size(); i += kWindow / 8) loudest = std::max(loudest, Energy(s, i, i + kWindow));
    return loudest / kWindow;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path FileOf(const std::string& folder, const char* clip) { return fs::path(folder) / (std::string(clip) + ".wav"); }

TEST(SoundsTest, EachClipLoadsFromTheBuildsAssetsFolderAndIsAShortSoftBangWithAFastAttack) {
    for (const char* path : kClips) {
        SCOPED_TRACE(path);
        engine::ResetProcessState();  // the engine's own default folder, as the toy uses it
        const auto clip = engine::Resources::LoadAudioClip(path);
        ASSERT_NE(clip, nullptr) << "under " << engine::Resources::AssetsFolder();
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
        const std::vector<float>& s = clip->samples();
        const int rate = clip->sampleRate();
        EXPECT_EQ(rate, 48000);
        EXPECT_GE(clip->length(), 0.8f);
        EXPECT_LE(clip->length(), 1.3f);

        // Loud enough, never clipped, and loud at once: the loudest moment comes within 50 ms,
        // and the first 10 ms are nearly as loud.
        const double peak = Decibels(Peak(s, 0, s.size()));
        EXPECT_GE(peak, -6);
        EXPECT_LE(peak, -1);
        EXPECT_DOUBLE_EQ(Decibels(Peak(s, 0, std::size_t(rate) / 20)), peak) << "the first 50 ms";
        EXPECT_GE(Decibels(Peak(s, 0, std::size_t(rate) / 100)), peak - 6) << "the first 10 ms";
        // No click at either end: from silence and back to it (within a few steps of 16 bits).
        EXPECT_LT(std::abs(s.front()), 1e-4f);
        EXPECT_LT(std::abs(s.back()), 1e-4f);

        // A thump at the bottom for big speakers, the loudest moment carried above 400 Hz for a
        // phone's small one, nothing piercing at the top, and a tail that dies away.
        std::vector<double> all(s.begin(), s.end());
        const double total = Energy(all);
        EXPECT_GE(Energy(Band(s, rate, 150, false)) / total, 0.08) << "share below 150 Hz";
        EXPECT_GE(Energy(Band(s, rate, 150, false), 0, std::size_t(rate) / 5), Energy(all, 0, std::size_t(rate) / 5) / 20)
            << "the thump in the first 200 ms";
        EXPECT_GE(LoudestPower(Band(s, rate, 400, true)), LoudestPower(all) * std::pow(10.0, -0.4))
            << "loudest 50 ms above 400 Hz";
        EXPECT_LE(Energy(Band(s, rate, 8000, true)) / total, 0.01) << "share above 8 kHz";
        const std::size_t tenth = std::size_t(rate) / 10;
        EXPECT_LT(Energy(all, 5 * tenth, 8 * tenth) / 3, Energy(all, 0, tenth) / 30) << "0.5-0.8 s against 0-0.1 s";
    }
    engine::ResetProcessState();
}

TEST(SoundsTest, TheButtonTapIsShortSoftAndMellow) {
    engine::ResetProcessState();
    const auto clip = engine::Resources::LoadAudioClip(kTap);
    ASSERT_NE(clip, nullptr) << "under " << engine::Resources::AssetsFolder();
    const std::vector<float>& s = clip->samples();
    const int rate = clip->sampleRate();
    EXPECT_EQ(rate, 48000);
    EXPECT_LE(clip->length(), 0.2f);
    // Well under the bangs' -3 dBFS, and quiet again within a tenth of a second.
    const double peak = Decibels(Peak(s, 0, s.size()));
    EXPECT_GE(peak, -18);
    EXPECT_LE(peak, -10);
    EXPECT_LE(Decibels(Peak(s, std::size_t(rate) / 10, s.size())), peak - 20) << "after 100 ms";
    EXPECT_LT(std::abs(s.front()), 1e-4f);
    EXPECT_LT(std::abs(s.back()), 1e-4f);
    std::vector<double> all(s.begin(), s.end());
    EXPECT_LE(Energy(Band(s, rate, 5000, true)) / Energy(all), 0.01) << "share above 5 kHz";
    engine::ResetProcessState();
}

TEST(SoundsTest, TheGeneratorWritesTheSameMonoPcmBytesEveryTime) {
    testing_support::TempFolder first, second;
    for (const auto* folder : {&first, &second}) {
        // Built by appending: g++ 12's -O3 sees a false overlap in "..." + std::string.
        std::string command = "\"";
        command += FIREWORKS_SOUNDGEN_EXE;
        command += "\" \"";
        command += folder->String();
        command += "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<const char*> paths(std::begin(kClips), std::end(kClips));
    paths.push_back(kTap);
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const std::string name = fs::path(path).filename().string();
        const std::string bytes = Bytes(FileOf(first.String(), name.c_str()));
        ASSERT_GT(bytes.size(), 44u);
        // Compared whole, not printed: a difference would be a hundred kilobytes of bytes.
        EXPECT_TRUE(bytes == Bytes(FileOf(second.String(), name.c_str()))) << "a second run differs";
        EXPECT_TRUE(bytes == Bytes(FileOf(FIREWORKS_ASSETS_DIR, path))) << "the build's own copy differs";
        // 16-bit integer PCM, one channel, 48 kHz: the format the clips are made in, not one the loader converts.
        EXPECT_EQ(bytes.substr(20, 4), std::string("\x01\x00\x01\x00", 4));
        EXPECT_EQ(bytes.substr(24, 4), std::string("\x80\xBB\x00\x00", 4));
        EXPECT_EQ(bytes.substr(34, 2), std::string("\x10\x00", 2));
    }
}

}  // namespace
