// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/compat/BitCast.h"

namespace engine {

// The limiter, for small ears. The sum is first brought down by a fixed headroom. A slow
// loudness stage follows its mean square (rising over about 300 ms, falling over 500 ms) and
// compresses what is louder than one finger's steady stream of bangs at 8:1, so that a storm of
// ten fingers is only a few decibels louder than one finger rather than ten times the power. The
// slow rise is what tells the two apart: one bang is over before the average has caught up with
// it and passes nearly whole, while a storm fills it; and a gain that moves this slowly does not
// pump. The gain is worked out every 32 frames and ramped in between. A burst stage does the
// same with a fast follower (about 10 ms) and a threshold just above one bang's loudest moment:
// one bang still passes whole, but ten started in the same frame, which the slow average barely
// sees, are brought down to a few decibels above one. Then a gain computer
// follows the peaks (fast attack, slow release) and pulls anything above the threshold
// back to it, so that ten bangs at once are hardly louder than one and a dense storm holds a
// steady level instead of pumping. What the attack is too slow to catch, a soft clip bends
// below kCeiling: smooth up to the knee, then tanh towards the ceiling, never reaching it.
// The stages work on the stereo pair with one gain for both channels (the followers take the
// mean of the two channels' power, the peak follower the louder channel), so that a loud bang
// on one side does not pull the sound of the other side across.
namespace {
constexpr float kKnee = 0.6f;

inline float Bend(float y) {
    const float magnitude = std::fabs(y);
    if (magnitude > kKnee) {
        const float bent =
            kKnee + (AudioMixer::kCeiling - kKnee) * std::tanh((magnitude - kKnee) / (AudioMixer::kCeiling - kKnee));
        return y > 0 ? bent : -bent;
    }
    return std::isnan(y) ? 0.0f : y;
}

// Four lanes, as every target has them (SSE2, NEON, WebAssembly's SIMD; else the compiler
// splits them). Each lane does what the plain arithmetic would, and the sums and peaks across
// lanes go in a fixed order, so the samples are the same on every machine.
using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));
inline F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
inline F4 Abs(F4 v) { return compat::BitCast<F4>(compat::BitCast<I4>(v) & 0x7FFFFFFF); }
inline F4 Max(F4 a, F4 b) { return a > b ? a : b; }
inline float Sum(F4 v) { return (v[0] + v[2]) + (v[1] + v[3]); }
// Whether every lane lies within the knee (a not-a-number does not).
inline bool Inside(F4 a, F4 b, F4 c, F4 d) {
    const I4 in = (Abs(a) <= kKnee) & (Abs(b) <= kKnee) & (Abs(c) <= kKnee) & (Abs(d) <= kKnee);
    std::uint64_t w[2];
    std::memcpy(w, &in, sizeof w);
    return (w[0] & w[1]) == ~std::uint64_t{0};
}

inline F4 Splat(float v) { return F4{v, v, v, v}; }

constexpr int kGroup = 8;

// A follower of per-frame coefficient a (rising) or b (falling), stepped once per group of n
// frames: each frame moves it by its share of what n steps of a steady input would, (1 - a^n)/n
// of its distance, the coefficient chosen frame by frame as before. Exact for a steady input,
// and for one that varies the rise and the fall still weigh each frame as the per-frame steps
// did, so a follower that rises faster than it falls still sits as high on a noisy input.
struct Rates {
    std::array<float, kGroup + 1> rise{}, fall{};  // by n
};
constexpr float PowerOf(float a, int n) {
    float p = 1;
    for (int i = 0; i < n; ++i) p *= a;
    return p;
}
constexpr Rates RatesOf(float rise, float fall) {
    Rates r;
    for (int n = 1; n <= kGroup; ++n) {
        r.rise[static_cast<std::size_t>(n)] = (1 - PowerOf(rise, n)) / static_cast<float>(n);
        r.fall[static_cast<std::size_t>(n)] = (1 - PowerOf(fall, n)) / static_cast<float>(n);
    }
    return r;
}

// One step over a group (its two halves); the rates are zero in the lanes past its end.
inline float Follow(float y, F4 x0, F4 x1, F4 rise0, F4 rise1, F4 fall0, F4 fall1) {
    const F4 y4 = Splat(y);
    const F4 step = (x0 > y4 ? rise0 : fall0) * (x0 - y4) + (x1 > y4 ? rise1 : fall1) * (x1 - y4);
    y += Sum(step);
    return y < std::numeric_limits<float>::max() ? y : 0.0f;  // never stuck on a bad value
}
}  // namespace

void AudioMixer::Limiter::Process(const float* left, const float* right, float* out, int frames) {
    constexpr float kHeadroom = 0.5f;
    constexpr float kThreshold = 0.5f;
    constexpr Rates kPeak = RatesOf(0.96f, 0.9999f);  // rising over about 0.5 ms at 48 kHz, falling over 200 ms
    constexpr Rates kLoud = RatesOf(0.99993f, 0.999958f);  // about 300 ms, 500 ms
    constexpr float kLoudThreshold = 0.00794f;  // a mean square of -21 dBFS: a little above one finger's
    constexpr float kLoudExponent = -(1.0f - 1.0f / 8.0f) / 2;  // 8:1, on a mean square
    constexpr int kLoudEvery = 32;
    constexpr Rates kBurst = RatesOf(0.99792f, 0.99993f);  // about 10 ms, 300 ms
    constexpr float kBurstThreshold = 0.01f;  // a mean square of -20 dBFS: just above one bang's loudest 10 ms
    constexpr float kBurstExponent = -(1.0f - 1.0f / 8.0f) / 2;  // 8:1, on a mean square
    // The followers take one step per group of eight frames (see Follow) rather than one per
    // frame: a chain of dependent steps every frame was most of the limiter's time, and over
    // eight frames a follower of half a millisecond or more moves little. The frames' own
    // arithmetic runs four lanes at a time. The peak gain is ramped across each group to where
    // the group takes it, so that it still moves frame by frame.
    const F4 kLanes = {0, 1, 2, 3};
    float ms = meanSquare, bs = burstSquare, env = envelope, g = gain;
    float loudTarget = loudnessTarget, loudStep = loudnessStep, burstTo = burstTarget, burstBy = burstStep;
    int until = untilLoudness;
    alignas(16) float pad[2][kGroup], bent[2 * kGroup];
    for (int k = 0; k < frames;) {
        if (until <= 0) {
            until = kLoudEvery;
            const float from = loudTarget;  // where the last ramp ended
            loudTarget = ms > kLoudThreshold ? std::pow(ms / kLoudThreshold, kLoudExponent) : 1.0f;
            loudStep = (loudTarget - from) / kLoudEvery;
            const float burstFrom = burstTo;
            burstTo = bs > kBurstThreshold ? std::pow(bs / kBurstThreshold, kBurstExponent) : 1.0f;
            burstBy = (burstTo - burstFrom) / kLoudEvery;
        }
        // A group ends at the next working-out of the slow gains or at the end of the block; the
        // frames it lacks are silence, and weigh nothing in the followers.
        const int n = std::min({kGroup, frames - k, until});
        const float* l = left + k;
        const float* r = right + k;
        if (n < kGroup) {
            std::fill_n(pad[0], kGroup, 0.0f);
            std::fill_n(pad[1], kGroup, 0.0f);
            std::copy_n(l, n, pad[0]);
            std::copy_n(r, n, pad[1]);
            l = pad[0];
            r = pad[1];
        }
        F4 x[2][2], power[2], slowPower[2], level[2];  // x[channel][half]
        for (int h = 0; h < 2; ++h) {
            const F4 dl = Load(l + 4 * h) * kHeadroom, dr = Load(r + 4 * h) * kHeadroom;
            power[h] = (dl * dl + dr * dr) * 0.5f;
            // Ramped from one working-out to the next: a gain that jumped every 32 frames would buzz.
            const F4 ramp = static_cast<float>(until - 1 - 4 * h) - kLanes;
            const F4 loudness = loudTarget - loudStep * ramp;
            const F4 slowL = dl * loudness, slowR = dr * loudness;
            slowPower[h] = (slowL * slowL + slowR * slowR) * 0.5f;
            const F4 burst = burstTo - burstBy * ramp;
            x[0][h] = slowL * burst;
            x[1][h] = slowR * burst;
            level[h] = Max(Abs(x[0][h]), Abs(x[1][h]));
        }
        const auto un = static_cast<std::size_t>(n);
        // The lanes past the group's end have no weight.
        const F4 in0 = kLanes < static_cast<float>(n) ? Splat(1) : Splat(0);
        const F4 in1 = kLanes + 4.0f < static_cast<float>(n) ? Splat(1) : Splat(0);
        auto follow = [&](float y, const F4* v, const Rates& rates) {
            return Follow(y, v[0], v[1], in0 * rates.rise[un], in1 * rates.rise[un], in0 * rates.fall[un],
                          in1 * rates.fall[un]);
        };
        ms = follow(ms, power, kLoud);
        bs = follow(bs, slowPower, kBurst);
        env = follow(env, level, kPeak);
        const float to = env > kThreshold ? kThreshold / env : 1.0f;
        if (out) {
            const float by = (to - g) / static_cast<float>(n);
            F4 y[4];  // interleaved, as out is
            for (int h = 0; h < 2; ++h) {
                const F4 gain4 = to - by * (static_cast<float>(n - 1 - 4 * h) - kLanes);
                const F4 yl = x[0][h] * gain4, yr = x[1][h] * gain4;
                y[2 * h] = __builtin_shufflevector(yl, yr, 0, 4, 1, 5);
                y[2 * h + 1] = __builtin_shufflevector(yl, yr, 2, 6, 3, 7);
            }
            float* o = out + 2 * k;
            const bool inside = Inside(y[0], y[1], y[2], y[3]);
            if (n == kGroup && inside) {
                for (int i = 0; i < 4; ++i) Store(o + 4 * i, y[i]);
            } else {
                // The soft clip, for the few groups that reach past the knee (or end a block).
                for (int i = 0; i < 4; ++i) Store(bent + 4 * i, y[i]);
                if (!inside)
                    for (float& v : bent) v = Bend(v);
                std::copy_n(bent, 2 * n, o);
            }
        }
        g = to;
        k += n;
        until -= n;
    }
    meanSquare = ms;
    burstSquare = bs;
    envelope = env;
    gain = g;
    loudnessTarget = loudTarget;
    loudnessStep = loudStep;
    burstTarget = burstTo;
    burstStep = burstBy;
    untilLoudness = until;
}

}  // namespace engine
