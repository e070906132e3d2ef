// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio/AudioMixer.h"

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
namespace {
constexpr int kTrackBits = 8;
static_assert(AudioMixer::kMaxTracks == 1 << kTrackBits, "a voice id keeps its track in the low bits");
constexpr std::uint32_t kTrackMask = AudioMixer::kMaxTracks - 1;

// Positions and steps are fixed point, 32 bits of whole samples and 32 of fraction: the
// position of the next frame is one integer add away, with no rounding that adds up.
constexpr double kOne = 4294967296.0;
// The fraction's top 24 bits, as much as a float holds; converted from a signed 32-bit value,
// which is one instruction.
constexpr float kFraction = 1.0f / 16777216.0f;
inline float FractionOf(std::uint64_t p) {
    return static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(p) >> 8)) * kFraction;
}

constexpr std::size_t Idx(int i) { return static_cast<std::size_t>(i); }

// Linear interpolation between the samples around each position, added into the left and right
// buses at their gains g (plus dg per frame). The caller keeps every position clear of the
// clip's last sample.
template <bool kRamp>
std::uint64_t MixSpan(const float* x, std::uint64_t p, std::uint64_t step, const float* g, const float* dg,
                      float* left, float* right, int n) {
    const float gl = g[0], gr = g[1], dl = dg[0], dr = dg[1];
    for (int k = 0; k < n; ++k) {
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
    p += static_cast<std::uint64_t>(k) * step;
    for (; k < n; ++k) {
        const auto i = static_cast<std::size_t>(p >> 32);
        const float fr = FractionOf(p);
        const float a = x[i];
        const float s = a + (x[i + 1] - a) * fr;
        left[k] += s * (kRamp ? gl + dl * static_cast<float>(k) : gl);
        right[k] += s * (kRamp ? gr + dr * static_cast<float>(k) : gr);
        p += step;
    }
    return p;
}

#endif

bool HasAvx2() {
#if defined(FIREWORKS_MIX_WIDE)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}
}  // namespace

struct AudioMixer::Track {
    enum class State : std::uint8_t { Free, StartPending, Live, StopPending, Stopping };
    State state = State::Free;
    std::uint32_t id = 0;
    AudioSource* source = nullptr;  // null once the source stopped, replayed or went away
    std::shared_ptr<AudioClip> clip;  // the samples stay alive until the voice has ended
    // As last sent.
    float level = 0;
    float pitch = 1;
    float pan = 0;
    bool loop = false;
};

struct AudioMixer::Voice {
    std::uint32_t id = 0;  // 0: the slot is free
    const float* samples = nullptr;
    std::uint32_t length = 0;
    std::uint64_t position = 0, step = 0;  // fixed point, see kOne
    bool loop = false;
    bool releasing = false;  // fading out, then gone
    float level = 0;         // the source's volume, 0 when muted
    float weights[2] = {1, 1};  // left and right, from the pan
    // What is applied now, per channel; ramps towards rampTarget.
    float gain[2] = {0, 0};
    float gainStep[2] = {0, 0};
    float rampTarget[2] = {0, 0};
    int rampLeft = 0;
    std::uint64_t order = 0;  // when it started: lower is older
    bool hasNext = false;     // a start waits for this slot to fade out
    Command next;
    std::uint64_t nextOrder = 0;

    // To target (a level, 0 .. 1) placed by the weights, over frames.
    void RampTo(float target, int frames) {
        rampLeft = frames;
        for (int c = 0; c < 2; ++c) {
            rampTarget[c] = target * weights[c];
            gainStep[c] = (rampTarget[c] - gain[c]) / static_cast<float>(frames);
        }
    }
};

AudioMixer::AudioMixer() : tracks_(new Track[kMaxTracks]), voices_(new Voice[kMaxVoices]), wide_(HasAvx2()) {}

void AudioMixer::SetWideMixing(bool on) { wide_ = on && HasAvx2(); }

AudioMixer::~AudioMixer() {
    // A source that outlives its world must not call into the mixer that is gone.
    for (int i = 0; i < kMaxTracks; ++i)
        if (AudioSource* s = tracks_[Idx(i)].source; s && s->mixer_ == this) {
            s->mixer_ = nullptr;
            s->track_ = -1;
        }
}

// ---- the world's side ----

float AudioMixer::LevelOf(const AudioSource& source) {
    if (source.mute || !std::isfinite(source.volume)) return 0;
    return std::clamp(source.volume, 0.0f, 1.0f);
}

void AudioMixer::PanWeights(float pan, float (&weights)[2]) {
    // Equal power, scaled so that the middle is the clip at its own level in each channel: a
    // bang at the edge is as loud, summed over both, as one in the middle.
    if (!std::isfinite(pan) || pan == 0) {
        weights[0] = weights[1] = 1;
        return;
    }
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * (std::numbers::pi_v<float> / 4);
    weights[0] = std::numbers::sqrt2_v<float> * std::cos(angle);
    weights[1] = std::numbers::sqrt2_v<float> * std::sin(angle);
}

double AudioMixer::StepFor(const Track& track) const {
    // Far beyond these a bang is a click or a drone; a bad value must not stop the sound.
    const float pitch = std::isfinite(track.pitch) ? std::clamp(track.pitch, 1.0f / 64, 16.0f) : 1.0f;
    return static_cast<double>(pitch) * track.clip->sampleRate() / outputRate_;
}

int AudioMixer::FindFreeTrack() const {
    for (int i = 0; i < kMaxTracks; ++i)
        if (tracks_[Idx(i)].state == Track::State::Free) return i;
    return -1;
}

void AudioMixer::ReleaseTrack(int index) {
    Track& t = tracks_[Idx(index)];
    t.state = Track::State::Free;
    t.source = nullptr;
    t.clip.reset();
}

void AudioMixer::RequestStop(int index) {
    Track& t = tracks_[Idx(index)];
    t.source = nullptr;
    if (t.state == Track::State::StartPending) ReleaseTrack(index);  // never sent: nothing to fade
    else if (t.state == Track::State::Live) t.state = Track::State::StopPending;
}

void AudioMixer::Play(AudioSource& source) {
    if (source.track_ >= 0) RequestStop(source.track_);  // a restart: the old voice fades out
    source.track_ = -1;
    source.mixer_ = this;
    source.playing_ = false;
    if (!source.clip) return;
    const int index = FindFreeTrack();
    if (index < 0) {
        ++refused_;
        return;
    }
    generation_ = (generation_ + 1) & (0xFFFFFFFFu >> kTrackBits);
    if (generation_ == 0) generation_ = 1;  // id 0 marks a free voice
    Track& t = tracks_[Idx(index)];
    t.state = Track::State::StartPending;
    t.id = (generation_ << kTrackBits) | static_cast<std::uint32_t>(index);
    t.source = &source;
    t.clip = source.clip;
    t.level = LevelOf(source);
    t.pitch = source.pitch;
    t.pan = source.pan;
    t.loop = source.loop;
    source.track_ = index;
    source.playing_ = true;
}

void AudioMixer::Stop(AudioSource& source) {
    if (source.track_ >= 0) RequestStop(source.track_);
    source.track_ = -1;
    source.playing_ = false;
}

void AudioMixer::Detach(AudioSource& source) {
    Stop(source);
    source.mixer_ = nullptr;
}

double AudioMixer::PositionOf(const AudioSource& source) const {
    if (source.track_ < 0) return 0;
    const std::uint32_t id = tracks_[Idx(source.track_)].id;
    for (const auto& slot : positions_) {
        const std::uint64_t packed = slot.load(std::memory_order_relaxed);
        if (packed >> 32 == id) return static_cast<double>(packed & 0xFFFFFFFFu);
    }
    return 0;
}

void AudioMixer::ReceiveEvents() {
    std::uint32_t id = 0;
    while (ended_.Pop(id)) {
        const int index = static_cast<int>(id & kTrackMask);
        Track& t = tracks_[Idx(index)];
        if (t.state == Track::State::Free || t.id != id) continue;
        if (t.source && t.source->track_ == index) {
            t.source->playing_ = false;
            t.source->track_ = -1;
        }
        ReleaseTrack(index);
    }
}

void AudioMixer::SendCommands() {
    for (int i = 0; i < kMaxTracks; ++i) {
        Track& t = tracks_[Idx(i)];
        switch (t.state) {
            case Track::State::StartPending: {
                if (t.source) {  // the latest settings, made after Play in the same frame
                    t.level = LevelOf(*t.source);
                    t.pitch = t.source->pitch;
                    t.pan = t.source->pan;
                    t.loop = t.source->loop;
                }
                Command c;
                c.kind = Command::Kind::Start;
                c.id = t.id;
                c.samples = t.clip->samples().data();
                c.length = static_cast<std::uint32_t>(
                    std::min<std::size_t>(t.clip->samples().size(), std::numeric_limits<std::uint32_t>::max() - 1));
                c.step = StepFor(t);
                c.level = t.level;
                PanWeights(t.pan, c.weights);
                c.loop = t.loop;
                if (commands_.Push(c)) t.state = Track::State::Live;
                else ++deferred_;
                break;
            }
            case Track::State::Live: {
                if (!t.source) break;
                const float level = LevelOf(*t.source);
                const float pitch = t.source->pitch;
                const float pan = t.source->pan;
                const bool loop = t.source->loop;
                auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
                if (level == t.level && same(pitch, t.pitch) && same(pan, t.pan) && loop == t.loop) break;
                const float sentLevel = t.level, sentPitch = t.pitch, sentPan = t.pan;
                const bool sentLoop = t.loop;
                t.level = level;
                t.pitch = pitch;
                t.pan = pan;
                t.loop = loop;
                Command c;
                c.kind = Command::Kind::Set;
                c.id = t.id;
                c.step = StepFor(t);
                c.level = level;
                PanWeights(pan, c.weights);
                c.loop = loop;
                if (!commands_.Push(c)) {  // sent again next frame
                    t.level = sentLevel;
                    t.pitch = sentPitch;
                    t.pan = sentPan;
                    t.loop = sentLoop;
                }
                break;
            }
            case Track::State::StopPending: {
                Command c;
                c.kind = Command::Kind::Stop;
                c.id = t.id;
                if (commands_.Push(c)) t.state = Track::State::Stopping;
                break;
            }
            case Track::State::Free:
            case Track::State::Stopping: break;
        }
    }
}

bool AudioMixer::HasUnsentCommands() const {
    for (int i = 0; i < kMaxTracks; ++i) {
        const Track& t = tracks_[Idx(i)];
        if (t.state == Track::State::StartPending || t.state == Track::State::StopPending) return true;
    }
    return false;
}

void AudioMixer::SetOutputRate(int rate) { outputRate_ = rate > 0 ? rate : kOutputRate; }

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

int AudioFrameClock::FramesFor(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) seconds_ += seconds;
    const auto target = static_cast<std::uint64_t>(std::llround(seconds_ * rate_));
    const auto frames = target > total_ ? target - total_ : 0;
    total_ += frames;
    return static_cast<int>(frames);
}

}  // namespace engine
