// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card side: SDL's callback mixing the world's voices, the silent run without a card,
// and the underrun count.
#include "backend/sdl/AudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

std::shared_ptr<AudioClip> Constant(int length, float value) {
    return std::make_shared<AudioClip>("constant", std::vector<float>(static_cast<std::size_t>(length), value),
                                       AudioMixer::kOutputRate);
}

std::size_t WarningsAbout(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(engine::Log::Entries().begin(), engine::Log::Entries().end(), [&](const auto& e) {
        return e.level == engine::LogLevel::Warning && e.message.find(text) != std::string::npos;
    }));
}

TEST(UnderrunCounterTest, CountsCallbacksThatCameAfterTheCardRanDry) {
    constexpr double kBuffer = 0.01;
    const struct {
        std::vector<double> calls;
        bool restartBeforeLast;
        std::uint64_t underruns;
    } cases[] = {
        {{0, 0.01, 0.02, 0.03, 0.04}, false, 0},
        {{0, 0.01, 0.0195, 0.0389, 0.05}, false, 0},   // early and late within two buffers
        {{0, 0.01, 0.045, 0.055}, false, 1},           // a gap of three and a half buffers
        {{0, 0.01, 0.5, 0.51, 0.9}, false, 2},
        {{0, 0.01, 0.5}, true, 0},                     // paused in between
    };
    for (const auto& c : cases) {
        sdlbackend::UnderrunCounter counter;
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            if (c.restartBeforeLast && i + 1 == c.calls.size()) counter.Restart();
            counter.OnCallback(c.calls[i], kBuffer);
        }
        EXPECT_EQ(counter.count(), c.underruns) << c.calls.size() << " calls";
    }
}

TEST(AudioDeviceTest, WithoutASoundCardItWarnsOnceAndSoundsStillEndInTheirTime) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        AudioDriver pick(driver);
        testing_support::TestWorld world;
        sdlbackend::AudioDevice device(world.world.Audio());
        EXPECT_FALSE(device.Open());
        EXPECT_EQ(WarningsAbout("no sound"), 1u);
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
        auto& source = world.scene.CreateObject("Sound").AddComponent<AudioSource>();
        source.clip = Constant(4800, 0.5f);  // 0.1 s
        source.Play();
        for (int frame = 0; frame < 5; ++frame) {  // 0.1 s of frames, the end seen in the next
            world.world.Step(0.02f);
            device.RenderSilently(0.02);
            EXPECT_TRUE(source.isPlaying()) << frame;
        }
        world.world.Step(0.02f);
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

TEST(AudioDeviceTest, TheCallbackPlaysTheWorldsSoundsOnTheCard) {
    testing_support::TempFolder folder;
    const std::string raw = (folder.Path() / "card.raw").string();
    AudioDriver pick("disk");  // SDL's driver that plays into a file, at the pace of a card
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    testing_support::TestWorld world;
    auto& source = world.scene.CreateObject("Sound").AddComponent<AudioSource>();
    source.clip = Constant(4800, 0.1f);  // 0.05 out: quiet enough that the loudness stage leaves it be
    {
        sdlbackend::AudioDevice device(world.world.Audio());
        ASSERT_TRUE(device.Open());
        EXPECT_EQ(device.driver(), "disk");
        source.Play();
        world.world.Step(0.01f);
        // The card plays the sound to its end; the world hears of it in its next frame.
        for (int wait = 0; wait < 1000 && source.isPlaying(); ++wait) {
            SDL_Delay(5);
            world.world.Step(0.005f);
        }
        EXPECT_FALSE(source.isPlaying());
        EXPECT_GT(device.callbacks(), 0u);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    const auto sounding = std::count_if(samples.begin(), samples.end(), [](float v) { return v > 0.04f; });
    // The card heard the sound, and never more of it than the clip holds (both channels). How much
    // of it reached the file before the device closed depends on SDL's disk thread and the
    // machine's load, so that is not asserted.
    EXPECT_GT(sounding, 0);
    EXPECT_LE(sounding, 2 * 4800);
}

TEST(AudioDeviceTest, MixingInTheCallbackAllocatesNothing) {
    testing_support::TestWorld world;
    AudioMixer& mixer = world.world.Audio();
    sdlbackend::AudioDevice device(mixer);  // not opened: the test calls the callback itself
    const auto clip = Constant(9600, 0.1f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 100; ++i) {
        auto& s = world.scene.CreateObject("Sound").AddComponent<AudioSource>();
        s.clip = clip;
        s.pitch = 0.6f + 0.005f * static_cast<float>(i);
        sources.push_back(&s);
    }
    std::vector<float> buffer(AudioMixer::kChannels * sdlbackend::AudioDevice::kBufferFrames);
    const int bytes = static_cast<int>(buffer.size() * sizeof(float));
    auto frame = [&](int n) {
        // The world's side of a storm: new bangs, changed settings, stops, past the voice limit.
        for (int k : {0, 33, 66}) sources[static_cast<std::size_t>((n + k) % 100)]->Play();
        sources[static_cast<std::size_t>((n * 7) % 100)]->volume = 0.5f + 0.01f * static_cast<float>(n % 50);
        if (n % 5 == 0) sources[static_cast<std::size_t>((n * 3) % 100)]->Stop();
        mixer.SendCommands();
        sdlbackend::AudioDevice::Callback(&device, reinterpret_cast<Uint8*>(buffer.data()), bytes);
        mixer.ReceiveEvents();
    };
    for (int n = 0; n < 200; ++n) frame(n);  // warm
    const std::uint64_t before = testing_support::AllocationCount();
    for (int n = 200; n < 2000; ++n) frame(n);
    EXPECT_EQ(testing_support::AllocationCount() - before, 0u);
    EXPECT_EQ(mixer.mixedVoices(), AudioMixer::kMaxVoices);
}

}  // namespace
