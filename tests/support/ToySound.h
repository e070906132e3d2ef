// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toy's --audio-out file as a listener gets it: 16-bit stereo at 48 kHz, read into its two
// channels, and the measures the sound tests take on it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace testing_support {

struct ToySound {
    static constexpr int kRate = 48000;
    std::vector<double> left, right;
};

// The toy writes a plain 44-byte header before its samples.
inline ToySound ReadToySound(const std::filesystem::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto sample = [&bytes](std::size_t i) {
        const auto lo = static_cast<unsigned char>(bytes[i]), hi = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))) / 32768.0;
    };
    ToySound sound;
    for (std::size_t i = 44; i + 4 <= bytes.size(); i += 4) {
        sound.left.push_back(sample(i));
        sound.right.push_back(sample(i + 2));
    }
    return sound;
}

inline double Decibels(double power) { return 10 * std::log10(std::max(power, 1e-30)); }

// The loudest mean square over `window` samples between from and to (a sliding window).
inline double LoudestPower(const std::vector<double>& s, std::size_t window, std::size_t from = 0,
                           std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0, loudest = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += s[i] * s[i];
        if (i >= from + window) sum -= s[i - window] * s[i - window];
        loudest = std::max(loudest, sum);
    }
    return loudest / static_cast<double>(window);
}

// A second-order Butterworth high-pass, as a small speaker's fall below its corner.
inline std::vector<double> HighPass(const std::vector<double>& s, double hz, int rate = ToySound::kRate) {
    const double w = 2 * std::numbers::pi * hz / rate, c = std::cos(w), alpha = std::sin(w) / std::numbers::sqrt2;
    const double b0 = (1 + c) / 2 / (1 + alpha), b1 = -2 * b0, a1 = -2 * c / (1 + alpha), a2 = (1 - alpha) / (1 + alpha);
    std::vector<double> out(s.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double y = b0 * s[i] + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = s[i];
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

}  // namespace testing_support
