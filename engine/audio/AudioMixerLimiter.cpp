// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"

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
inline float Bend(float y) {
    constexpr float kKnee = 0.6f;
    const float magnitude = std::fabs(y);
    if (magnitude > kKnee) {
        const float bent =
            kKnee + (AudioMixer::kCeiling - kKnee) * std::tanh((magnitude - kKnee) / (AudioMixer::kCeiling - kKnee));
        return y > 0 ? bent : -bent;
    }
    return std::isnan(y) ? 0.0f : y;
}
}  // namespace

void AudioMixer::Limiter::Process(const float* left, const float* right, float* out, int frames) {
    constexpr float kHeadroom = 0.5f;
    constexpr float kThreshold = 0.5f;
    constexpr float kAttack = 0.96f;     // about 0.5 ms at 48 kHz
    constexpr float kRelease = 0.9999f;  // about 200 ms
    constexpr float kLoudRise = 0.99993f;    // about 300 ms at 48 kHz
    constexpr float kLoudFall = 0.999958f;   // about 500 ms
    constexpr float kLoudThreshold = 0.00794f;  // a mean square of -21 dBFS: a little above one finger's
    constexpr float kLoudExponent = -(1.0f - 1.0f / 8.0f) / 2;  // 8:1, on a mean square
    constexpr int kLoudEvery = 32;
    constexpr float kBurstRise = 0.99792f;      // about 10 ms
    constexpr float kBurstFall = 0.99993f;      // about 300 ms
    constexpr float kBurstThreshold = 0.01f;  // a mean square of -20 dBFS: just above one bang's loudest 10 ms
    constexpr float kBurstExponent = -(1.0f - 1.0f / 8.0f) / 2;  // 8:1, on a mean square
    constexpr float kBig = std::numeric_limits<float>::max();
    // The followers live in registers for the whole block (out may alias nothing of ours, but the
    // compiler cannot know that), and the frames between two workings-out of the slow gains run
    // as one stretch with no test for the next one.
    float ms = meanSquare, bs = burstSquare, env = envelope, g = gain;
    float loudTarget = loudnessTarget, loudStep = loudnessStep, burstTo = burstTarget, burstBy = burstStep;
    int until = untilLoudness;
    int k = 0;
    while (k < frames) {
        if (until <= 0) {
            until = kLoudEvery;
            const float from = loudTarget;  // where the last ramp ended
            loudTarget = ms > kLoudThreshold ? std::pow(ms / kLoudThreshold, kLoudExponent) : 1.0f;
            loudStep = (loudTarget - from) / kLoudEvery;
            const float burstFrom = burstTo;
            burstTo = bs > kBurstThreshold ? std::pow(bs / kBurstThreshold, kBurstExponent) : 1.0f;
            burstBy = (burstTo - burstFrom) / kLoudEvery;
        }
        const int n = std::min(frames - k, until);
        for (int j = 0; j < n; ++j, ++k) {
            const float dryL = left[k] * kHeadroom, dryR = right[k] * kHeadroom;
            const float power = (dryL * dryL + dryR * dryR) * 0.5f;
            ms = power + (power > ms ? kLoudRise : kLoudFall) * (ms - power);
            if (!(ms < kBig)) ms = 0;  // never stuck on a bad value
            // Ramped from one working-out to the next: a gain that jumped every 32 frames would buzz.
            const float ramp = static_cast<float>(until - 1 - j);
            const float loudness = loudTarget - loudStep * ramp;
            const float slowL = dryL * loudness, slowR = dryR * loudness;
            const float slowPower = (slowL * slowL + slowR * slowR) * 0.5f;
            bs = slowPower + (slowPower > bs ? kBurstRise : kBurstFall) * (bs - slowPower);
            if (!(bs < kBig)) bs = 0;
            const float burst = burstTo - burstBy * ramp;
            const float xL = slowL * burst, xR = slowR * burst;
            const float level = std::max(std::fabs(xL), std::fabs(xR));
            env = level + (level > env ? kAttack : kRelease) * (env - level);
            if (!(env < kBig)) env = 0;  // never stuck on a bad value
            g = env > kThreshold ? kThreshold / env : 1.0f;
            if (out) {
                out[2 * k] = xL * g;
                out[2 * k + 1] = xR * g;
            }
        }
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
    if (out) BendAll(out, frames * kChannels);
}

void AudioMixer::BendAll(float* y, int count) {
    // Nearly every sample lies inside the knee, where the bend leaves it as it is: eight at a
    // time are checked at once (a not-a-number fails the check too), and only a group with one
    // outside goes through the bend sample by sample.
    constexpr float kKnee = 0.6f;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        bool inside = true;
        for (int j = 0; j < 8; ++j) inside &= std::fabs(y[i + j]) <= kKnee;
        if (!inside)
            for (int j = 0; j < 8; ++j) y[i + j] = Bend(y[i + j]);
    }
    for (; i < count; ++i) y[i] = Bend(y[i]);
}

}  // namespace engine
