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
#include <unistd.h>
#include <vector>

#include "tests/support/ToyProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kVolumeSlider = "Canvas/SettingsPanel/TogglePanel/Rows/VolumeGroup/VolumeSlider";

class ParentsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fireworks-parents-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A run on a data folder (made on first use) with a script; its stats line.
    nlohmann::json Run(const std::string& data, int frames, const std::string& script, const std::string& options = "") {
        fs::create_directories(dir / data);
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        const auto r = testing_support::RunToy("--headless --seed 3 --stats --frames " + std::to_string(frames) +
                                               " --input " + file.string() + " --data-dir " + (dir / data).string() +
                                               " " + options);
        EXPECT_EQ(r.status, 0) << r.output;
        std::string text = r.output;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        try {
            return nlohmann::json::parse(text.substr(text.rfind('\n') + 1));
        } catch (const std::exception&) {
            ADD_FAILURE() << r.output;
            return {};
        }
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

    fs::path dir;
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

}  // namespace
