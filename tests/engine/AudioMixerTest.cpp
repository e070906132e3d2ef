// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer as the game and the backend use it: sources on scene objects play through the
// world's mixer, rendered here block by block on the test's thread.
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "backend/headless/HeadlessRunner.h"
#include "engine/audio/Audio.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;

constexpr int kRate = AudioMixer::kOutputRate;
constexpr float kMinus1dB = 0.891f;
// Steady test tones stay below this output level, so that the loudness stage leaves them alone
// and gains can be checked exactly (its threshold is a mean square of -21 dBFS, about 0.089).
constexpr float kBelowLoudness = 0.05f;

std::shared_ptr<AudioClip> Constant(int length, float value = 1, int rate = kRate) {
    return std::make_shared<AudioClip>("constant", std::vector<float>(static_cast<std::size_t>(length), value), rate);
}

// An explode-like clip: white noise under a fast decay, full scale at its start.
std::shared_ptr<AudioClip> Bang(double seconds = 1, std::uint32_t seed = 1) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        s[i] = noise * std::exp(-static_cast<float>(i) / (0.15f * kRate));
    }
    return std::make_shared<AudioClip>("bang", std::move(s), kRate);
}

class AudioMixerTest : public ::testing::Test {
protected:
    AudioSource& Source(const std::shared_ptr<AudioClip>& clip, float volume = 1, float pitch = 1, bool loop = false) {
        auto& source = world.scene.CreateObject("Sound").AddComponent<AudioSource>();
        source.clip = clip;
        source.volume = volume;
        source.pitch = pitch;
        source.loop = loop;
        return source;
    }
    // Mixes frames in blocks, as a sound card would ask for them; returns interleaved stereo.
    std::vector<float> Render(int frames, int block = 480) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        for (int done = 0; done < frames; done += block) {
            mixer().SendCommands();
            mixer().Render(out.data() + 2 * done, std::min(block, frames - done));
            mixer().ReceiveEvents();
        }
        return out;
    }
    // Output frames until the source stops playing, rendered one frame at a time.
    int FramesUntilStopped(AudioSource& source, int limit) {
        mixer().SendCommands();
        float frame[2];
        for (int n = 1; n <= limit; ++n) {
            mixer().Render(frame, 1);
            mixer().ReceiveEvents();
            if (!source.isPlaying()) return n;
        }
        return -1;
    }
    AudioMixer& mixer() { return world.world.Audio(); }

    testing_support::TestWorld world;
};

float Peak(const std::vector<float>& out, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

float LargestStep(const std::vector<float>& out) {
    float step = 0;
    for (std::size_t i = 2; i < out.size(); ++i) step = std::max(step, std::fabs(out[i] - out[i - 2]));
    return step;
}

double Rms(const std::vector<float>& out) {
    double sum = 0;
    for (float s : out) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(out.size()));
}

TEST_F(AudioMixerTest, PitchAndTheClipsRateSetHowLongItPlays) {
    const struct {
        int clipRate;
        float pitch;
    } cases[] = {{48000, 1}, {48000, 0.6f}, {48000, 1.1f}, {24000, 1}, {44100, 1}, {96000, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
        auto& source = Source(Constant(4800, 0.5f, c.clipRate), 1, c.pitch);
        source.Play();
        const double expected = 4800.0 * kRate / (c.clipRate * static_cast<double>(c.pitch));
        EXPECT_NEAR(FramesUntilStopped(source, 20000), expected, 1.5);
        EXPECT_DOUBLE_EQ(source.time(), 0);
    }
}

TEST_F(AudioMixerTest, ItSoundsExactlyAsLongAsItPlays) {
    auto& source = Source(Constant(4800, 0.5f), 1, 0.6f);
    source.Play();
    const std::vector<float> out = Render(12000, 100);
    std::size_t lastSound = 0;
    for (std::size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0) lastSound = i / 2;
    EXPECT_NEAR(static_cast<double>(lastSound), 8000, 2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioMixerTest, AMutedSourceIsSilentButPlaysOnAndEndsInItsTime) {
    auto& muted = Source(Constant(9600, 0.5f));
    muted.mute = true;
    muted.Play();
    const std::vector<float> firstHalf = Render(4800);
    EXPECT_EQ(Peak(firstHalf), 0.0f);
    EXPECT_TRUE(muted.isPlaying());
    EXPECT_NEAR(muted.time(), 0.1, 0.011);
    EXPECT_NEAR(FramesUntilStopped(muted, 20000), 4800, 2);
}

TEST_F(AudioMixerTest, UnmutingFadesTheSoundBackIn) {
    auto& source = Source(Constant(48000, 2 * kBelowLoudness), 1, 1, true);
    source.mute = true;
    source.Play();
    Render(960);
    source.mute = false;
    const std::vector<float> out = Render(4800);
    EXPECT_GT(Peak(out, out.size() / 2), 0.8f * kBelowLoudness);
    EXPECT_LT(LargestStep(out), kBelowLoudness / 25);
}

TEST_F(AudioMixerTest, ALoopingSourceWrapsAndStopsAtTheEndOnceTheLoopIsOff) {
    std::vector<float> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = (0.1f + 0.4f * static_cast<float>(i) / 1000) * 2 * kBelowLoudness / 0.5f;
    auto& source = Source(std::make_shared<AudioClip>("ramp", ramp, kRate), 1, 1, true);
    source.Play();
    const std::vector<float> out = Render(5500, 100);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 500.0 / kRate, 101.0 / kRate);
    // The ramp comes round again: the same sample a clip length apart.
    EXPECT_NEAR(out[2 * 4200], out[2 * 3200], 1e-6);
    EXPECT_GT(std::fabs(out[2 * 4200] - out[2 * 4700]), kBelowLoudness / 5);
    source.loop = false;
    EXPECT_LE(FramesUntilStopped(source, 2000), 1000);
}

TEST_F(AudioMixerTest, PastTheVoiceLimitTheOldestGiveWayAndTheNewestPlay) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 100; ++i) sources.push_back(&Source(Constant(48000), 0.002f, 1, true));
    for (auto* s : sources) s->Play();
    const std::vector<float> out = Render(9600);
    EXPECT_LE(mixer().mixedVoices(), AudioMixer::kMaxVoices);
    // 48 voices of 0.002 after the fixed headroom of one half; 100 would give 0.1, 47 or 49 0.001 less or more.
    EXPECT_NEAR(out.back(), 48 * 0.002f * 0.5f, 2e-4);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(sources[static_cast<std::size_t>(i)]->isPlaying(), i >= 52) << i;
}

TEST_F(AudioMixerTest, TheVoiceThatGivesWayFadesOutAndTheNewOneFadesIn) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) sources.push_back(&Source(Constant(48000), 0.002f, 1, true));
    sources[20]->volume = 0.001f;  // the quietest goes first, though it is not the oldest
    for (auto* s : sources) s->Play();
    Render(960);
    auto& newcomer = Source(Constant(48000), 0.002f, 1, true);
    newcomer.Play();
    const std::vector<float> out = Render(4800, 64);
    EXPECT_FALSE(sources[20]->isPlaying());
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(newcomer.isPlaying());
    EXPECT_NEAR(out.back(), (47 * 0.002f + 0.002f) * 0.5f, 2e-5);
    // One voice cut at once would step by 0.0005, one started at once by 0.001.
    EXPECT_LT(LargestStep(out), 0.00002f);
    // Among equals, the oldest.
    Source(Constant(48000), 0.002f, 1, true).Play();
    Render(960);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[1]->isPlaying());
    EXPECT_TRUE(sources[47]->isPlaying());
}

TEST_F(AudioMixerTest, AtTheVoiceLimitAVoiceAlreadyFadingGivesWayBeforeASoundingOne) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) sources.push_back(&Source(Constant(48000), 0.001f, 1, true));
    sources.back()->volume = 0.002f;  // the newest and the loudest: neither rule would pick it
    for (auto* s : sources) s->Play();
    Render(960);
    sources.back()->Stop();  // fading out over 5 ms when the newcomer comes
    auto& newcomer = Source(Constant(48000), 0.001f, 1, true);
    newcomer.Play();
    world.world.Step(0.01f);
    const std::vector<float> out = Render(4800, 64);
    world.world.Step(0.01f);
    for (int i = 0; i + 1 < AudioMixer::kMaxVoices; ++i)
        EXPECT_TRUE(sources[static_cast<std::size_t>(i)]->isPlaying()) << i;
    EXPECT_TRUE(newcomer.isPlaying());
    EXPECT_NEAR(out.back(), 48 * 0.001f * 0.5f, 2e-5);
}

TEST_F(AudioMixerTest, ASoundStoppedInTheFrameItWasPlayedMakesNoSound) {
    auto& source = Source(Constant(48000, 0.5f));
    auto& restarted = Source(Constant(48000, 0.5f));
    source.Play();
    source.Stop();
    restarted.Play();
    restarted.Play();  // the first start never sounds either
    restarted.Stop();
    world.world.Step(0.01f);
    EXPECT_FALSE(source.isPlaying());
    const std::vector<float> out = Render(4800, 64);
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_EQ(mixer().mixedVoices(), 0);
}

// Bent or not, a sample keeps its sign: a negative peak stays a negative peak.
TEST_F(AudioMixerTest, TheSoftClipKeepsTheSignOfEverySample) {
    for (const float sign : {1.0f, -1.0f}) {
        SCOPED_TRACE(sign);
        testing_support::TestWorld fresh;
        // Silence, then full scale from one sample to the next, in every voice: faster than any
        // gain can follow, so the clip bends it.
        std::vector<float> step(9600, 0.0f);
        std::fill(step.begin() + 4800, step.end(), sign);
        const auto clip = std::make_shared<AudioClip>("step", step, kRate);
        for (int i = 0; i < AudioMixer::kMaxVoices; ++i) {
            auto& s = fresh.scene.CreateObject("Sound").AddComponent<AudioSource>();
            s.clip = clip;
            s.Play();
        }
        fresh.world.Step(0.01f);
        std::vector<float> out(9600 * 2);
        fresh.world.Audio().Render(out.data(), 9600);
        float extreme = 0;
        for (const float v : out) {
            ASSERT_GE(v * sign, 0.0f);
            extreme = std::max(extreme, v * sign);
        }
        EXPECT_GT(extreme, 0.6f) << "past the knee";
        EXPECT_LT(extreme, kMinus1dB);
    }
}

TEST_F(AudioMixerTest, StopAndRestartFadeRatherThanClick) {
    auto& source = Source(Constant(48000), 2 * kBelowLoudness, 1, true);
    source.Play();
    const std::vector<float> start = Render(960, 64);
    source.Play();  // from the start again
    const std::vector<float> restart = Render(960, 64);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    const std::vector<float> stop = Render(960, 64);
    for (const auto* out : {&start, &restart, &stop}) EXPECT_LT(LargestStep(*out), kBelowLoudness / 25);
    EXPECT_EQ(stop.back(), 0.0f);
    EXPECT_EQ(mixer().mixedVoices(), 0);
}

TEST_F(AudioMixerTest, NoOutputSampleReachesMinusOneDecibelHoweverManyFullScaleVoices) {
    std::vector<float> square(4800);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 24) % 2 ? 1.0f : -1.0f;
    // Quiet, then full scale from one sample to the next: faster than any gain can follow.
    std::vector<float> step(9600, 0.0f);
    std::fill(step.begin() + 4800, step.end(), 1.0f);
    const auto squareClip = std::make_shared<AudioClip>("square", square, kRate);
    const auto stepClip = std::make_shared<AudioClip>("step", step, kRate);
    enum class Kind { Square, Step, Bang };
    const struct {
        int voices;
        Kind kind;
    } loads[] = {{1, Kind::Square}, {48, Kind::Square}, {48, Kind::Step}, {48, Kind::Bang}, {100, Kind::Bang}};
    for (const auto& load : loads) {
        SCOPED_TRACE(testing::Message() << load.voices << " voices of kind " << static_cast<int>(load.kind));
        testing_support::TestWorld fresh;
        for (int i = 0; i < load.voices; ++i) {
            auto& s = fresh.scene.CreateObject("Sound").AddComponent<AudioSource>();
            s.clip = load.kind == Kind::Bang ? Bang(1, static_cast<std::uint32_t>(i + 1))
                                             : load.kind == Kind::Step ? stepClip : squareClip;
            s.pitch = load.kind == Kind::Bang ? 0.6f + 0.5f * static_cast<float>(i % 11) / 10 : 1;
            s.loop = true;
            s.Play();
        }
        fresh.world.Step(0.01f);
        std::vector<float> out(48000 * 2);
        fresh.world.Audio().Render(out.data(), 48000);
        EXPECT_LT(Peak(out), kMinus1dB);
        EXPECT_GT(Peak(out), 0.45f);
        for (std::size_t i = 0; i < out.size(); i += 2) ASSERT_EQ(out[i], out[i + 1]) << "mono to both channels";
    }
}

// The toy's own bangs at its sound volume (0.6), at the pitches fireworks give them: one passes
// whole, and ten started together are brought down to a few decibels above it.
TEST_F(AudioMixerTest, TenBangsAtOnceAreAtMostAFewDecibelsLouderThanOne) {
    const char* const paths[] = {"Audio/Firework Explode 1short2", "Audio/Firework Explode Immediate",
                                 "Audio/Firework Explode Immediate2"};
    constexpr float kGameVolume = 0.6f;
    auto loudness = [&](int bangs) {
        testing_support::TestWorld fresh;
        for (int i = 0; i < bangs; ++i) {
            auto& s = fresh.scene.CreateObject("Bang").AddComponent<AudioSource>();
            s.clip = engine::Resources::LoadAudioClip(paths[i % 3]);
            s.volume = kGameVolume;
            s.pitch = 0.6f + 0.5f * static_cast<float>(i) / 9;
            s.Play();
        }
        fresh.world.Step(0.01f);
        std::vector<float> out(24000 * 2);  // the loud half second
        fresh.world.Audio().Render(out.data(), 24000);
        return std::make_pair(20 * std::log10(Rms(out)), Peak(out));
    };
    ASSERT_NE(engine::Resources::LoadAudioClip(paths[0]), nullptr);
    const auto [one, onePeak] = loudness(1);
    const auto [ten, tenPeak] = loudness(10);
    EXPECT_LE(ten - one, 4.0) << "one " << one << " dBFS, ten " << ten << " dBFS";
    // The clip's peak of -3 dBFS at the volume and the headroom's half, within half a decibel.
    const float dry = std::pow(10.0f, -3.0f / 20) * kGameVolume * 0.5f;
    EXPECT_NEAR(20 * std::log10(onePeak / dry), 0.0, 0.5) << "one bang passes whole";
    EXPECT_LT(tenPeak, kMinus1dB);
}

TEST_F(AudioMixerTest, ASustainedStormFromTenSourcesIsAtMostAFewDecibelsLouderThanFromOne) {
    // Each source replays its bang over and over, as a finger held on the screen does; the pitches
    // differ, so the ten soon drift apart into a dense stream rather than ten bangs at once.
    auto loudness = [&](int sources) {
        testing_support::TestWorld fresh;
        for (int i = 0; i < sources; ++i) {
            auto& s = fresh.scene.CreateObject("Bang").AddComponent<AudioSource>();
            s.clip = Bang(0.5, static_cast<std::uint32_t>(i + 1));
            s.pitch = 0.8f + 0.4f * static_cast<float>(i) / 9;
            s.loop = true;
            s.Play();
        }
        fresh.world.Step(0.01f);
        std::vector<float> settle(48000 * 2), out(4 * 48000 * 2);
        fresh.world.Audio().Render(settle.data(), 48000);  // past the start, when all ten began together
        fresh.world.Audio().Render(out.data(), 4 * 48000);
        return std::make_pair(20 * std::log10(Rms(out)), Peak(out));
    };
    const auto [one, onePeak] = loudness(1);
    const auto [ten, tenPeak] = loudness(10);
    EXPECT_LE(ten - one, 4.0) << "one " << one << " dBFS, ten " << ten << " dBFS";
    EXPECT_LT(tenPeak, kMinus1dB);
    EXPECT_GT(onePeak, 0.4f) << "one source's bangs pass at their own level";
}

TEST_F(AudioMixerTest, TheLoudnessGainGlidesRatherThanStepsWhileItComesDown) {
    auto& source = Source(Constant(48000, 0.5f), 1, 1, true);  // well above the loudness threshold
    source.Play();
    const std::vector<float> out = Render(48000, 480);
    EXPECT_LT(out.back(), 0.2f) << "a loud steady sound is brought down";
    // The fade-in steps by 0.001 a frame; past it, the gains come down by a few ten-thousandths
    // or less a frame. Had they moved once every 32 frames, each of those would step by far more.
    EXPECT_LT(LargestStep(std::vector<float>(out.begin() + 2 * 480, out.end())), 0.0003f);
}

// The limiter's followers step once per group of frames; asked for in other blocks than a card's
// (a frame's worth, odd lengths, one frame at a time) the sound is the same, to a trifle.
TEST_F(AudioMixerTest, TheLimiterSoundsTheSameHoweverTheFramesAreAskedFor) {
    auto render = [](const std::vector<int>& blocks) {
        testing_support::TestWorld fresh;
        for (int i = 0; i < 20; ++i) {
            auto& s = fresh.scene.CreateObject("Bang").AddComponent<AudioSource>();
            s.clip = Bang(0.4 + 0.05 * (i % 5), static_cast<std::uint32_t>(i + 1));
            s.pitch = 0.6f + 0.5f * static_cast<float>(i % 11) / 10;
            s.pan = -0.9f + 0.09f * static_cast<float>(i);
            s.loop = true;
            s.Play();
        }
        fresh.world.Step(0.01f);
        constexpr int kFrames = kRate;
        std::vector<float> out(2 * kFrames);
        for (int done = 0, b = 0; done < kFrames; ++b) {
            const int n = std::min(kFrames - done, blocks[static_cast<std::size_t>(b) % blocks.size()]);
            fresh.world.Audio().Render(out.data() + 2 * done, n);
            done += n;
        }
        return out;
    };
    const std::vector<float> card = render({512});
    EXPECT_GT(Peak(card), 0.6f) << "loud enough for every stage and the soft clip";
    const struct {
        const char* what;
        std::vector<int> blocks;
    } splits[] = {{"10 ms", {480}}, {"a 60 Hz frame", {800}}, {"odd", {333, 7, 1, 13}}, {"one frame at a time", {1}}};
    for (const auto& split : splits) {
        const std::vector<float> out = render(split.blocks);
        float worst = 0;
        double error = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const float d = out[i] - card[i];
            worst = std::max(worst, std::fabs(d));
            error += static_cast<double>(d) * d;
        }
        // One frame at a time the followers step frame by frame; they part most at the onset of
        // twenty bangs at once (about 0.05 in a sample the soft clip bends).
        EXPECT_LT(worst, 0.08f) << split.what;
        EXPECT_LT(std::sqrt(error / static_cast<double>(out.size())), 0.02 * Rms(card)) << split.what;
    }
}

TEST_F(AudioMixerTest, BadSettingsAndSamplesNeverReachTheOutput) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float volume, pitch;
    } settings[] = {{nan, 1}, {inf, 1}, {-1, 1}, {1, nan}, {1, inf}, {1, 0}, {1, -2}, {1e9f, 1e-9f}};
    std::vector<float> broken(4800, 0.5f);
    broken[100] = nan;
    broken[200] = inf;
    for (const auto& s : settings) {
        auto& source = Source(std::make_shared<AudioClip>("broken", broken, kRate), s.volume, s.pitch);
        source.Play();
    }
    const std::vector<float> out = Render(48000);
    for (float sample : out) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_LT(Peak(out), kMinus1dB);
}

// A steady tone at the end of a render, per channel (the last 2400 frames).
struct Channels {
    float left, right;
};
Channels SteadyLevels(const std::vector<float>& out) {
    Channels c{0, 0};
    for (std::size_t i = out.size() - 4800; i < out.size(); i += 2) {
        c.left = std::max(c.left, std::fabs(out[i]));
        c.right = std::max(c.right, std::fabs(out[i + 1]));
    }
    return c;
}

TEST_F(AudioMixerTest, ThePanPlacesASoundByEqualPowerWithTheMiddleAtTheClipsOwnLevel) {
    // Below the loudness threshold the output is the clip x the headroom of one half x the pan's weight.
    const struct {
        float pan;
        float left, right;
    } cases[] = {{0, 1, 1}, {-1, std::sqrt(2.0f), 0}, {1, 0, std::sqrt(2.0f)}, {-0.5f, 1.3066f, 0.5412f},
                 {0.5f, 0.5412f, 1.3066f}, {-7, std::sqrt(2.0f), 0}, {std::nanf(""), 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan);
        auto& source = Source(Constant(kRate, 0.1f), 0.5f);
        source.pan = c.pan;
        source.Play();
        const Channels out = SteadyLevels(Render(kRate / 2));
        EXPECT_NEAR(out.left, 0.025f * c.left, 2e-4f);
        EXPECT_NEAR(out.right, 0.025f * c.right, 2e-4f);
        source.Stop();
        Render(4800);
    }
}

TEST_F(AudioMixerTest, APanMovedWhilePlayingGlidesThereWithoutAClick) {
    auto& source = Source(Constant(2 * kRate, 0.1f), 0.5f);
    source.pan = -1;
    source.Play();
    Render(9600);
    source.pan = 1;
    const std::vector<float> out = Render(9600);
    const Channels end = SteadyLevels(out);
    EXPECT_NEAR(end.left, 0, 1e-6f);
    EXPECT_NEAR(end.right, 0.025f * std::sqrt(2.0f), 2e-4f);
    // Over the 5 ms ramp, no jump of the whole step in one frame.
    EXPECT_LT(LargestStep(out), 0.001f);
}

TEST_F(AudioMixerTest, TheLimiterBringsBothChannelsDownTogetherSoASoundKeepsItsPlace) {
    // Eight full-scale voices half-way to the left: far past the limiter's threshold on the left
    // and, on its own, past it on the right too. One gain for both keeps the right's share.
    for (int i = 0; i < 8; ++i) {
        auto& s = Source(Constant(kRate, 1));
        s.pan = -0.5f;
        s.Play();
    }
    const Channels out = SteadyLevels(Render(kRate / 2));
    EXPECT_LT(out.left, 0.6f);
    EXPECT_NEAR(out.right / out.left, 0.5412f / 1.3066f, 0.01f);
}

TEST_F(AudioMixerTest, ASourceDestroyedWhilePlayingFadesOutAndItsClipLastsUntilThen) {
    std::weak_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
    {
        auto owned = Constant(48000, 0.5f);
        clip = owned;
        source = &Source(owned, 1, 1, true);
        source->Play();
    }
    Render(960);
    engine::Destroy(&source->sceneObject());
    world.world.Step(0.01f);  // the source goes at the end of the frame; its voice fades
    EXPECT_FALSE(clip.expired()) << "the voice still reads the clip";
    const std::vector<float> out = Render(960, 64);
    EXPECT_LT(LargestStep(out), 0.01f);
    EXPECT_EQ(out.back(), 0.0f);
    world.world.Step(0.01f);
    EXPECT_TRUE(clip.expired());
    EXPECT_EQ(mixer().mixedVoices(), 0);
}

TEST_F(AudioMixerTest, AHeadlessRunEndsASoundInTheFrameAfterItsTimeIsUp) {
    auto& source = Source(Constant(4800));  // 0.1 s
    headless::HeadlessRunner runner(world.world, nullptr, 0.02f);
    source.Play();
    runner.Run(5);  // 0.1 s of sound rendered, its end seen in the next frame
    EXPECT_TRUE(source.isPlaying());
    runner.StepFrame();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioFrameClockTest, FramesAddUpToTheRunsTimeWithNoDrift) {
    const struct {
        float dt;
        int frames;
    } cases[] = {{1.0f / 60, 600}, {0.01f, 100}, {0.0173f, 1000}, {0.25f, 7}, {1.0f / 144, 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        engine::AudioFrameClock clock;
        std::uint64_t sum = 0;
        for (int i = 0; i < c.frames; ++i) {
            const int n = clock.FramesFor(c.dt);
            EXPECT_GE(n, static_cast<int>(std::floor(static_cast<double>(c.dt) * kRate)));
            sum += static_cast<std::uint64_t>(n);
        }
        EXPECT_EQ(sum, clock.total());
        EXPECT_NEAR(static_cast<double>(sum), static_cast<double>(c.frames) * c.dt * kRate, 0.5);
    }
}

TEST(SpscQueueTest, KeepsOrderAndRefusesWhenFull) {
    engine::SpscQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.Push(i));
    EXPECT_FALSE(queue.Push(4));
    int v = -1;
    for (int round = 0; round < 10; ++round) {  // around the ring several times
        ASSERT_TRUE(queue.Pop(v));
        EXPECT_EQ(v, round);
        EXPECT_TRUE(queue.Push(round + 4));
    }
}

}  // namespace

// The eight-at-a-time mixing gives the same samples as the plain loop, to the bit: bangs at
// pitches above and below one, panned, looping and not, ramping in, changed, stopped and giving
// way past the voice limit, loud enough for the limiter and the soft clip to work.
TEST(AudioMixerWideTest, SameSamplesAsThePlainLoop) {
    auto run = [](bool wide) {
        engine::World world;
        auto& scene = world.CreateScene("Wide");
        engine::AudioMixer& mixer = world.Audio();
        mixer.SetWideMixing(wide);
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 60; ++i) {
            auto& s = scene.CreateObject("Voice").AddComponent<AudioSource>();
            s.clip = Bang(0.2 + 0.05 * (i % 7), static_cast<std::uint32_t>(i + 1));
            s.pitch = 0.37f + 0.113f * static_cast<float>(i % 17);
            s.pan = -1.0f + 0.07f * static_cast<float>(i % 29);
            s.loop = i % 3 == 0;
            sources.push_back(&s);
        }
        std::vector<float> all, block(2 * 333);
        for (int b = 0; b < 120; ++b) {
            if (b < 60) sources[static_cast<std::size_t>(b)]->Play();
            if (b % 11 == 5) sources[static_cast<std::size_t>(b % 60)]->volume = 0.3f;
            if (b % 13 == 7) sources[static_cast<std::size_t>(b % 60)]->pitch = 2.9f;
            if (b % 17 == 3) sources[static_cast<std::size_t>((b * 7) % 60)]->Stop();
            mixer.ReceiveEvents();
            mixer.SendCommands();
            mixer.Render(block.data(), 333);
            all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    };
    const std::vector<float> plain = run(false), wide = run(true);
    ASSERT_EQ(plain.size(), wide.size());
    float peak = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(plain[i]), std::bit_cast<std::uint32_t>(wide[i])) << i;
        peak = std::max(peak, std::fabs(plain[i]));
    }
    EXPECT_GT(peak, 0.6f);  // the soft clip had work to do
}
