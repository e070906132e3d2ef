// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a run's sound as a WAV file: 16-bit PCM, stereo, at the mixer's rate. Every write is
// checked; the sizes in the header are filled in by Finish, which reports whether the file
// reached the disk in full.
#include <cstdint>
#include <cstdio>
#include <string>

#include "backend/headless/HeadlessRunner.h"

namespace headless {

class WavWriter : public AudioSink {
public:
    WavWriter() = default;
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or replaces) the file and writes the header; false and a reason when it cannot.
    bool Open(const std::string& path, int sampleRate, std::string& error);
    void Write(const float* samples, int frames) override;
    // Completes the header and closes the file; false and a reason when anything failed.
    bool Finish(std::string& error);
    std::uint64_t frames() const { return frames_; }

private:
    bool WriteHeader(std::uint32_t dataBytes);

    std::FILE* file_ = nullptr;
    int rate_ = 48000;
    std::uint64_t frames_ = 0;
    std::string error_;
};

}  // namespace headless
