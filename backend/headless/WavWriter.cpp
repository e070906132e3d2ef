// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/headless/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace headless {
namespace {
// Turns float sample blocks into a 16-bit PCM WAV file in three stages. Open writes a header with
// a data size of zero, Write appends converted samples and counts frames, and Finish seeks back to
// rewrite the header with the real size. The first failure is kept in error_, which makes later
// Write calls do nothing until Finish reports it.
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
// The RIFF size is 36 plus the data bytes, so the data must stay 36 below the 32-bit limit. At 4
// bytes a frame that allows 1073741814 frames.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFu - 36;  // the RIFF size field is 32 bits

void Put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void Put32(unsigned char* p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

std::string Reason() { return errno ? std::strerror(errno) : "write failed"; }
}  // namespace

WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = Reason();
        return false;
    }
    rate_ = sampleRate;
    if (!WriteHeader(0)) {
        error = error_;
        return false;
    }
    return true;
}

bool WavWriter::WriteHeader(std::uint32_t dataBytes) {
    std::array<unsigned char, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    Put32(&h[4], 36 + dataBytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    Put32(&h[16], 16);
    Put16(&h[20], 1);  // integer PCM
    Put16(&h[22], kChannels);
    Put32(&h[24], static_cast<std::uint32_t>(rate_));
    Put32(&h[28], static_cast<std::uint32_t>(rate_ * kChannels * kBytesPerSample));
    Put16(&h[32], kChannels * kBytesPerSample);
    Put16(&h[34], 8 * kBytesPerSample);
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataBytes);
    // Clears any stale errno, so that Reason cannot blame an earlier, unrelated failure.
    errno = 0;
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) {
        error_ = Reason();
        return false;
    }
    return true;
}

void WavWriter::Write(const float* samples, int frames) {
    if (!file_ || !error_.empty() || frames <= 0) return;
    // Checked before anything is written, so a block that does not fit is dropped whole.
    if ((frames_ + static_cast<std::uint64_t>(frames)) * kChannels * kBytesPerSample > kMaxDataBytes) {
        error_ = "the sound is too long for a WAV file";
        return;
    }
    std::array<std::int16_t, 4096> pcm{};
    std::size_t left = static_cast<std::size_t>(frames) * kChannels;
    while (left > 0) {
        // Converts in pieces of at most 4096 samples: 5000 frames are 10000 samples, written as
        // 4096, 4096 and 1808.
        const std::size_t n = std::min(left, pcm.size());
        // Clamping first keeps the result within -32767 to 32767, which fits 16 bits; 0.5 becomes
        // 16384.
        for (std::size_t i = 0; i < n; ++i)
            pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        errno = 0;
        if (std::fwrite(pcm.data(), sizeof(std::int16_t), n, file_) != n) {
            error_ = Reason();
            return;
        }
        samples += n;
        left -= n;
    }
    frames_ += static_cast<std::uint64_t>(frames);
}

bool WavWriter::Finish(std::string& error) {
    if (!file_) {
        error = "the file is not open";
        return false;
    }
    // After an earlier error the header keeps its zero sizes, but the file is still closed below.
    if (error_.empty()) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
            !WriteHeader(static_cast<std::uint32_t>(frames_ * kChannels * kBytesPerSample)))
            if (error_.empty()) error_ = Reason();
    }
    errno = 0;
    // Closing flushes the rewritten header, so a full disk may only show up here.
    if (std::fclose(file_) != 0 && error_.empty()) error_ = Reason();
    // Keeps the destructor from closing the file again.
    file_ = nullptr;
    error = error_;
    return error_.empty();
}

}  // namespace headless
