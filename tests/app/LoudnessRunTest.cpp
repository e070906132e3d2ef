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

namespace fs = std::filesystem;

namespace {

struct Loudness {
    double peak;  // dBFS
    double rms;   // the loudest half second, dBFS
};

// The left channel of the toy's 16-bit stereo file (both carry the same sample).
Loudness Measure(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> s;
    for (std::size_t i = 44; i + 4 <= bytes.size(); i += 4) {
        const auto lo = static_cast<unsigned char>(bytes[i]), hi = static_cast<unsigned char>(bytes[i + 1]);
        s.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))) / 32768.0);
    }
    double peak = 0;
    for (const double v : s) peak = std::max(peak, std::abs(v));
    constexpr std::size_t kWindow = 24000;
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += s[i] * s[i];
        if (i >= kWindow) sum -= s[i - kWindow] * s[i - kWindow];
        loudest = std::max(loudest, sum);
    }
    return {20 * std::log10(peak), 10 * std::log10(loudest / kWindow)};
}

class LoudnessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fireworks-loudness-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Fingers landing together in the first frame and lifting in the next, spread over the sky.
    Loudness Taps(int fingers) {
        const fs::path script = dir / "taps.txt", wav = dir / "taps.wav";
        {
            std::ofstream out(script);
            for (const char* phase : {"began", "ended"})
                for (int i = 0; i < fingers; ++i)
                    out << (phase[0] == 'b' ? 0 : 1) << " touch " << i << ' ' << phase << ' ' << 140 + 110 * i << ' '
                        << 200 + 150 * (i % 3) << '\n';
        }
        const auto r = testing_support::RunToy("--headless --frames 180 --scene sky --seed 7 --stats --input " +
                                               script.string() + " --audio-out " + wav.string() + " --data-dir " +
                                               (dir / "data").string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("\"fireworks_launched\":" + std::to_string(fingers) + ","), std::string::npos)
            << r.output;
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

}  // namespace
