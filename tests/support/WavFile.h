// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a short sine tone as a 16-bit mono PCM WAV file, making the folders on the way: a
// real clip for tests that load sounds from an assets folder of their own.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testing_support {

inline void WriteToneWav(const std::filesystem::path& file, int frames, int sampleRate = 8000,
                         double frequency = 440) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    const auto dataBytes = static_cast<std::uint32_t>(frames) * 2u;
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * 2u);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const double step = 2 * 3.14159265358979 * frequency / sampleRate;
    for (int i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(12000 * std::sin(step * i)))));
}

// The file of a resource path in an assets folder: "Audio/Boom" -> <assets>/Audio/Boom.wav.
inline std::filesystem::path WavResource(const std::filesystem::path& assets, const std::string& path) {
    return assets / (path + ".wav");
}

}  // namespace testing_support
