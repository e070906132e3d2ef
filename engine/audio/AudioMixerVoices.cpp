// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioMixerVoices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

// The wide mix is x86's (AVX2, chosen when the program runs); elsewhere (the page, ARM) the plain loop.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define FIREWORKS_MIX_WIDE 1
#include <immintrin.h>
#endif

#include "engine/audio/Audio.h"

namespace engine {

using audio_mixer::Idx;
using audio_mixer::kOne;

namespace {

// The fraction's top 24 bits, as much as a float holds; converted from a signed 32-bit value,
// which is one instruction.
constexpr float kFraction = 1.0f / 16777216.0f;
inline float FractionOf(std::uint64_t p) {
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(p) >> 8)) * kFraction;
}

// Linear interpolation between the samples around each position, added into the left and right
// buses at their gains g (plus dg per frame), frames from..n, p being frame from's position. The
// caller keeps every position clear of the clip's last sample.
template <bool kRamp>
std::uint64_t MixSpan(const float* x, std::uint64_t p, std::uint64_t step, const float* g, const float* dg,
                      float* left, float* right, int n, int from = 0) {
    const float gl = g[0], gr = g[1], dl = dg[0], dr = dg[1];
    for (int k = from; k < n; ++k) {
        const auto i = static_cast<std::size_t>(p >> 32);
        const float f = FractionOf(p);
        const float a = x[i];
        const float s = a + (x[i + 1] - a) * f;
        left[k] += s * (kRamp ? gl + dl * static_cast<float>(k) : gl);
        right[k] += s * (kRamp ? gr + dr * static_cast<float>(k) : gr);
        p += step;
    }
    return p;
}

#if defined(FIREWORKS_MIX_WIDE)
// The same eight frames at a time with AVX2's gathers, where the machine has them: each lane
// does the plain loop's arithmetic in the plain loop's order (no fused multiply-add), so the
// sum is the same to the bit. Positions are split into their whole (the index, which must fit
// a signed 32-bit lane) and their fraction, the carry between them kept by hand.
template <bool kRamp>
__attribute__((target("avx2"))) std::uint64_t MixSpanWide(const float* x, std::uint64_t p, std::uint64_t step,
                                                          const float* g, const float* dg, float* left, float* right,
                                                          int n) {
    const float gl = g[0], gr = g[1], dl = dg[0], dr = dg[1];
    alignas(32) std::uint32_t hi0[8], lo0[8];
    for (int j = 0; j < 8; ++j) {
        const std::uint64_t q = p + static_cast<std::uint64_t>(j) * step;
        hi0[j] = static_cast<std::uint32_t>(q >> 32);
        lo0[j] = static_cast<std::uint32_t>(q);
    }
    __m256i hi = _mm256_load_si256(reinterpret_cast<const __m256i*>(hi0));
    __m256i lo = _mm256_load_si256(reinterpret_cast<const __m256i*>(lo0));
    const std::uint64_t step8 = step * 8;
    const __m256i stepHi = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(step8 >> 32)));
    const __m256i stepLo = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(step8)));
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256 fraction = _mm256_set1_ps(kFraction);
    const __m256 vgl = _mm256_set1_ps(gl), vgr = _mm256_set1_ps(gr), vdl = _mm256_set1_ps(dl), vdr = _mm256_set1_ps(dr);
    __m256 kf = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 eight = _mm256_set1_ps(8);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(lo, 8)), fraction);
        const __m256 a = _mm256_i32gather_ps(x, hi, 4);
        const __m256 b = _mm256_i32gather_ps(x + 1, hi, 4);
        const __m256 sv = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), f));
        const __m256 wl = kRamp ? _mm256_add_ps(vgl, _mm256_mul_ps(vdl, kf)) : vgl;
        const __m256 wr = kRamp ? _mm256_add_ps(vgr, _mm256_mul_ps(vdr, kf)) : vgr;
        _mm256_storeu_ps(left + k, _mm256_add_ps(_mm256_loadu_ps(left + k), _mm256_mul_ps(sv, wl)));
        _mm256_storeu_ps(right + k, _mm256_add_ps(_mm256_loadu_ps(right + k), _mm256_mul_ps(sv, wr)));
        if (kRamp) kf = _mm256_add_ps(kf, eight);
        const __m256i sum = _mm256_add_epi32(lo, stepLo);
        // Unsigned sum < addend: the fraction wrapped and carries one into the index.
        const __m256i carry = _mm256_cmpgt_epi32(_mm256_xor_si256(stepLo, sign), _mm256_xor_si256(sum, sign));
        hi = _mm256_sub_epi32(_mm256_add_epi32(hi, stepHi), carry);
        lo = sum;
    }
    // The last frames, fewer than eight, as the plain loop does them.
    return MixSpan<kRamp>(x, p + static_cast<std::uint64_t>(k) * step, step, g, dg, left, right, n, k);
}

#endif

}  // namespace

namespace audio_mixer {

bool HasAvx2() {
#if defined(FIREWORKS_MIX_WIDE)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace audio_mixer

// ---- the rendering side ----

AudioMixer::Voice* AudioMixer::FindVoice(std::uint32_t id) {
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[Idx(i)].id == id) return &voices_[Idx(i)];
    return nullptr;
}

AudioMixer::Voice& AudioMixer::ChooseVoiceToGiveWay() {
    // A slot whose next start is not yet taken, one already on its way out, the quietest, the
    // oldest, in that order; when every slot has a start waiting, the oldest of those gives way.
    auto rank = [](const Voice& v) {
        return std::make_tuple(v.hasNext, v.hasNext ? v.nextOrder : 0, !v.releasing, v.level, v.order);
    };
    Voice* best = &voices_[Idx(0)];
    for (int i = 1; i < kMaxVoices; ++i)
        if (rank(voices_[Idx(i)]) < rank(*best)) best = &voices_[Idx(i)];
    return *best;
}

void AudioMixer::StartVoice(Voice& v, const Command& c) {
    v.id = c.id;
    v.samples = c.samples;
    v.length = c.length;
    v.position = 0;
    v.step = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(c.step * kOne));
    v.loop = c.loop;
    v.releasing = false;
    v.level = c.level;
    v.weights[0] = c.weights[0];
    v.weights[1] = c.weights[1];
    v.gain[0] = v.gain[1] = 0;
    v.RampTo(c.level, kFadeInFrames);
    v.order = ++startOrder_;
    if (v.length == 0) EndVoice(v);
}

void AudioMixer::EndVoice(Voice& v) {
    ended_.Push(v.id);
    v.id = 0;
    v.rampLeft = 0;
    v.gain[0] = v.gain[1] = 0;
    if (v.hasNext) {
        v.hasNext = false;
        StartVoice(v, v.next);
    }
}

void AudioMixer::ApplyCommand(const Command& c) {
    switch (c.kind) {
        case Command::Kind::Start: {
            for (int i = 0; i < kMaxVoices; ++i)
                if (voices_[Idx(i)].id == 0 && !voices_[Idx(i)].hasNext) {
                    StartVoice(voices_[Idx(i)], c);
                    return;
                }
            Voice& v = ChooseVoiceToGiveWay();
            if (v.hasNext) ended_.Push(v.next.id);  // a newer start wins; that one never sounded
            v.next = c;
            v.hasNext = true;
            v.nextOrder = ++startOrder_;
            if (!v.releasing) {
                v.releasing = true;
                v.RampTo(0, kFadeOutFrames);
            }
            return;
        }
        case Command::Kind::Stop: {
            if (Voice* v = FindVoice(c.id)) {
                if (!v->releasing) {
                    v->releasing = true;
                    v->RampTo(0, kFadeOutFrames);
                }
                return;
            }
            for (int i = 0; i < kMaxVoices; ++i)
                if (voices_[Idx(i)].hasNext && voices_[Idx(i)].next.id == c.id) {
                    voices_[Idx(i)].hasNext = false;
                    ended_.Push(c.id);
                }
            return;
        }
        case Command::Kind::Set: {
            if (Voice* v = FindVoice(c.id)) {
                v->step = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(c.step * kOne));
                v->loop = c.loop;
                v->level = c.level;
                v->weights[0] = c.weights[0];
                v->weights[1] = c.weights[1];
                if (!v->releasing) v->RampTo(c.level, kFadeOutFrames);
                return;
            }
            for (int i = 0; i < kMaxVoices; ++i)
                if (voices_[Idx(i)].hasNext && voices_[Idx(i)].next.id == c.id) {
                    voices_[Idx(i)].next.step = c.step;
                    voices_[Idx(i)].next.loop = c.loop;
                    voices_[Idx(i)].next.level = c.level;
                    voices_[Idx(i)].next.weights[0] = c.weights[0];
                    voices_[Idx(i)].next.weights[1] = c.weights[1];
                }
            return;
        }
    }
}

void AudioMixer::MixVoice(Voice& v, float* left, float* right, int frames) {
    int done = 0;
    while (done < frames && v.id != 0) {
        int n = frames - done;
        if (v.rampLeft > 0) n = std::min(n, v.rampLeft);
        const std::uint64_t lengthFixed = static_cast<std::uint64_t>(v.length) << 32;
        // Frames whose two samples both lie inside the clip.
        const double room =
            (static_cast<double>(v.length) - 1.0 - static_cast<double>(v.position) / kOne) * kOne / static_cast<double>(v.step);
        const bool ramp = v.rampLeft > 0;
        const float dg[2] = {ramp ? v.gainStep[0] : 0.0f, ramp ? v.gainStep[1] : 0.0f};
        if (room >= 1) {
            n = static_cast<int>(std::min(static_cast<double>(n), room));
#if defined(FIREWORKS_MIX_WIDE)
            if (wide_ && v.length < 0x7FFFFFF0u)
                v.position = ramp ? MixSpanWide<true>(v.samples, v.position, v.step, v.gain, dg, left + done, right + done, n)
                                  : MixSpanWide<false>(v.samples, v.position, v.step, v.gain, dg, left + done, right + done, n);
            else
#endif
                v.position = ramp ? MixSpan<true>(v.samples, v.position, v.step, v.gain, dg, left + done, right + done, n)
                                  : MixSpan<false>(v.samples, v.position, v.step, v.gain, dg, left + done, right + done, n);
        } else {
            // The last stretch: the sample after the end is the first again (looping) or silence.
            n = 1;
            const auto i = static_cast<std::uint32_t>(v.position >> 32);
            const float f = FractionOf(v.position);
            const float a = v.samples[i];
            const float b = i + 1 < v.length ? v.samples[i + 1] : (v.loop ? v.samples[0] : 0.0f);
            const float s = a + (b - a) * f;
            left[done] += s * v.gain[0];
            right[done] += s * v.gain[1];
            v.position += v.step;
        }
        done += n;
        if (ramp) {
            v.rampLeft -= n;
            for (int c = 0; c < 2; ++c)
                v.gain[c] = v.rampLeft > 0 ? v.gain[c] + dg[c] * static_cast<float>(n) : v.rampTarget[c];
        }
        if (v.position >= lengthFixed) {
            if (v.loop) {
                v.position %= lengthFixed;
            } else {
                EndVoice(v);
                continue;
            }
        }
        if (v.releasing && v.rampLeft == 0) EndVoice(v);
    }
}

void AudioMixer::Render(float* out, int frames) {
    Command c;
    while (commands_.Pop(c)) ApplyCommand(c);
    int peakVoices = 0;
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        std::fill_n(left_.begin(), n, 0.0f);
        std::fill_n(right_.begin(), n, 0.0f);
        int voices = 0;
        for (int i = 0; i < kMaxVoices; ++i)
            if (voices_[Idx(i)].id != 0) {
                ++voices;
                MixVoice(voices_[Idx(i)], left_.data(), right_.data(), n);
            }
        peakVoices = std::max(peakVoices, voices);
        limiter_.Process(left_.data(), right_.data(), out, n);
        if (out) out += n * kChannels;
        frames -= n;
        framesRendered_.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[Idx(i)];
        positions_[static_cast<std::size_t>(i)].store(
            v.id ? (static_cast<std::uint64_t>(v.id) << 32) | (v.position >> 32) : 0, std::memory_order_relaxed);
    }
    mixedVoices_.store(peakVoices, std::memory_order_relaxed);
}

}  // namespace engine
