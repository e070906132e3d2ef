// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer: 8, 32, 128 and 256 voices asked for, of an explode-like clip at pitches spread over
// 0.6 .. 1.1, looping, for 60 s of 48 kHz stereo in 10 ms blocks. Past the voice limit our mixer
// mixes 48 and lets the rest give way; the figures are per voice actually mixed. Beside it the
// same work through OpenAL Soft's loopback device with its linear resampler, when it is built in.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#ifdef FIREWORKS_BENCH_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;
// The generated clip, the OpenAL context and the timing figures all take this one rate. At 48,000
// Hz a block is 480 frames.
constexpr int kRate = engine::AudioMixer::kOutputRate;
constexpr int kBlockFrames = kRate / 100;  // 10 ms
// Blocks are rendered back to back rather than in real time, so a run lasts only as long as the
// mixing takes.
constexpr int kBlocks = 6000;              // 60 s

// A default Figures has ok false and stands for "no measurement"; only Report sets ok.
struct Figures {
    double msPerBlock = 0;
    double nsPerVoiceFrame = 0;  // per voice mixed, per output frame
    int voicesMixed = 0;
    bool ok = false;
};

// Both ends are included: with 8 voices the step is 0.5 / 7, from 0.6 for voice 0 to 1.1 for voice
// 7. A single voice gets 1.0, which also avoids dividing by zero. Both mixers take their pitches
// from here, so their loads match.
float PitchOf(int i, int voices) {
    return voices > 1 ? 0.6f + 0.5f * static_cast<float>(i) / static_cast<float>(voices - 1) : 1.0f;
}

Figures Report(Clock::duration spent, int voicesMixed) {
    Figures f;
    const double ns = std::chrono::duration<double, std::nano>(spent).count();
    f.msPerBlock = ns / 1e6 / kBlocks;
    f.voicesMixed = voicesMixed;
    // For example, 600 ms spent on 48 voices is 6e8 / (48 * 6000 * 480), about 4.3 ns, and 0.1 ms
    // per block. The product is formed in double because in int it would overflow from 746 voices
    // on. Zero voices count as one, so the division stays defined.
    f.nsPerVoiceFrame = ns / (static_cast<double>(std::max(1, voicesMixed)) * kBlocks * kBlockFrames);
    f.ok = true;
    return f;
}

// About a second of noise under a fast decay, full scale at its start; or the toy's own bang.
std::shared_ptr<engine::AudioClip> ExplodeClip(std::string& what) {
    if (auto clip = engine::Resources::LoadAudioClip("Audio/Firework Explode 1short2")) {
        what = "Audio/Firework Explode 1short2";
        return clip;
    }
    std::vector<float> s(kRate);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same noise in
        // every run, so runs can be compared.
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly; dividing by 2^23 and subtracting
        // 1 maps them to -1 up to just under 1.
        const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        // The level falls by a factor of e every 0.15 s (7,200 samples at 48 kHz), to about 0.1 %
        // at the end of the clip.
        s[i] = noise * std::exp(-static_cast<float>(i) / (0.15f * kRate));
    }
    what = "a generated 1 s noise burst";
    return std::make_shared<engine::AudioClip>("explode", std::move(s), kRate);
}

// Each call builds its own world, so no voices carry over between rounds or loads. Setup stays
// outside the timed part.
Figures OurMixer(const std::shared_ptr<engine::AudioClip>& clip, int voices) {
    engine::World world;
    auto& scene = world.CreateScene("Mixer");
    for (int i = 0; i < voices; ++i) {
        auto& source = scene.CreateObject("Voice").AddComponent<engine::AudioSource>();
        source.clip = clip;
        source.pitch = PitchOf(i, voices);
        source.loop = true;
        source.Play();
    }
    engine::AudioMixer& mixer = world.Audio();
    // Called once, after every source has been told to play and before the first Render. The timed
    // loop sends nothing more, so it measures rendering alone.
    mixer.SendCommands();
    std::vector<float> block(kBlockFrames * engine::AudioMixer::kChannels);
    mixer.Render(block.data(), kBlockFrames);  // the starts and the voices giving way settle
    mixer.Render(block.data(), kBlockFrames);
    // Read before the clock starts and used for the whole run; the per-voice figure divides by
    // this count, not by the number asked for.
    const int mixed = mixer.mixedVoices();
    const auto t0 = Clock::now();
    for (int b = 0; b < kBlocks; ++b) mixer.Render(block.data(), kBlockFrames);
    return Report(Clock::now() - t0, mixed);
}

#ifdef FIREWORKS_BENCH_OPENAL
Figures OpenAl(const std::shared_ptr<engine::AudioClip>& clip, int voices, std::string& resampler) {
    Figures none;
    // The loopback calls belong to an extension, so they are looked up by name at run time; a null
    // pointer means this OpenAL library lacks them.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) return none;
    ALCdevice* device = openLoopback(nullptr);
    if (!device) return none;
    // The list is pairs ended by a zero. Stereo float must agree with the block buffer below,
    // which has two floats per frame. HRTF is off because its filtering would add work to each
    // voice.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kRate, ALC_MONO_SOURCES, std::max(256, voices), ALC_STEREO_SOURCES, 0,
                                 ALC_HRTF_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return none;
    }
    ALint linear = -1;
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        auto getStringi = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        // "inear" matches the name with either a capital or a small L. The loop doesn't stop at a
        // match, so the last one wins.
        for (ALint i = 0; getStringi && i < count; ++i) {
            const std::string name = getStringi(AL_RESAMPLER_NAME_SOFT, i);
            if (name.find("inear") != std::string::npos) {
                linear = i;
                resampler = name;
            }
        }
    }
    if (linear < 0) resampler = "its default resampler";
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, alGetEnumValue("AL_FORMAT_MONO_FLOAT32"), clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(float)), clip->sampleRate());
    std::vector<ALuint> sources(static_cast<std::size_t>(voices));
    alGenSources(voices, sources.data());
    for (int i = 0; i < voices; ++i) {
        const ALuint s = sources[static_cast<std::size_t>(i)];
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(s, AL_PITCH, PitchOf(i, voices));
        alSourcei(s, AL_LOOPING, AL_TRUE);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // at the listener: no distance, no panning
        alSource3f(s, AL_POSITION, 0, 0, 0);
        if (linear >= 0) alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, linear);
    }
    alSourcePlayv(voices, sources.data());
    // One check covers the setup calls above, since OpenAL keeps the first error until it is read.
    // The result is only acted on at the return, so the cleanup runs either way.
    const bool fine = alGetError() == AL_NO_ERROR;
    std::vector<float> block(kBlockFrames * 2);
    render(device, block.data(), kBlockFrames);
    const auto t0 = Clock::now();
    for (int b = 0; b < kBlocks; ++b) render(device, block.data(), kBlockFrames);
    const Figures figures = Report(Clock::now() - t0, voices);
    // Order matters: a buffer can't be deleted while a source uses it, and the context must be
    // released before it is destroyed and the device closed.
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return fine ? figures : none;
}
#endif

// Takes a copy, so the caller's order is kept. The vector must not be empty; an even count gives
// the upper of the two middle values.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Rounds alternate which mixer goes first, so that a neighbour's load on a shared machine falls
// on both; the median of the rounds is printed, with the range of ours.
constexpr int kRounds = 5;
}  // namespace

int RunMixerBench(int argc, char** argv) {
    engine::Log::SetEcho(false);
    // Voice counts may be given (`mixer 8`), to profile one load alone.
    std::vector<int> loads;
    // Text that isn't a number reads as 0 and is skipped, as are negative counts.
    for (int i = 1; i < argc; ++i)
        if (const int n = std::atoi(argv[i]); n > 0) loads.push_back(n);
    if (loads.empty()) loads = {8, 32, 128, 256};
    std::string clipName;
    const auto clip = ExplodeClip(clipName);
    std::printf("mixer: %s at pitches 0.6 .. 1.1, looping, 60 s of %d Hz stereo in 10 ms blocks, median of %d rounds\n",
                clipName.c_str(), kRate, kRounds);
    for (int voices : loads) {
        std::vector<double> ours, oursNs, al, alNs;
        int mixed = 0, alMixed = 0;
        std::string resampler;
        bool alOk = false;
        for (int round = 0; round < kRounds; ++round) {
            auto runOurs = [&] {
                const Figures f = OurMixer(clip, voices);
                ours.push_back(f.msPerBlock);
                oursNs.push_back(f.nsPerVoiceFrame);
                mixed = f.voicesMixed;
            };
            auto runAl = [&] {
#ifdef FIREWORKS_BENCH_OPENAL
                const Figures f = OpenAl(clip, voices, resampler);
                alOk = f.ok;
                if (!f.ok) return;
                al.push_back(f.msPerBlock);
                alNs.push_back(f.nsPerVoiceFrame);
                alMixed = f.voicesMixed;
#endif
            };
            if (round % 2 == 0) {
                runOurs();
                runAl();
            } else {
                runAl();
                runOurs();
            }
        }
        const double block = Median(ours), ns = Median(oursNs);
        // The share of a core is block time over the 10 ms of sound it yields: 0.25 ms is 2.5 %.
        std::printf("  %3d voices asked (%2d mixed): ours %.3f ns per voice per frame, %.4f ms per block "
                    "(%.4f .. %.4f; %.2f %% of a core)",
                    voices, mixed, ns, block, *std::min_element(ours.begin(), ours.end()),
                    *std::max_element(ours.begin(), ours.end()), block / 10 * 100);
#ifdef FIREWORKS_BENCH_OPENAL
        // Ratios above 1 mean OpenAL took longer. The two differ when our mixer drops voices: with
        // 256 asked and 48 mixed, 4x per block is only 0.75x per mixed voice.
        if (alOk && !al.empty())
            std::printf(" | OpenAL Soft (%s, %d mixed) %.3f ns per voice per frame, %.4f ms per block | "
                        "block time OpenAL/ours %.2fx, per mixed voice %.2fx",
                        resampler.c_str(), alMixed, Median(alNs), Median(al), Median(al) / block, Median(alNs) / ns);
        else
            std::printf(" | OpenAL Soft: no loopback device");
#else
        (void)alOk;
        (void)alMixed;
        std::printf(" | OpenAL Soft: not built in (install libopenal-dev)");
#endif
        std::printf("\n");
    }
    return 0;
}
