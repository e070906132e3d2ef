// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/GlowCompositor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Strokes and glows are also added eight texels at a time on x86 with AVX2 (chosen when the
// program runs); elsewhere (the page, ARM) and without it, four at a time with SSE2, or one.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define FIREWORKS_STROKE_WIDE 1
#include <immintrin.h>
#endif

namespace sdlbackend {
namespace {
// Every size up to 16 pixels, then coarser steps: within about 6 % of any size asked for.
constexpr auto kBucketSizes = [] {
    std::array<int, 47> sizes{};
    int n = 0;
    for (int s = 2; s <= 16; ++s) sizes[n++] = s;
    for (int s = 18; s <= 32; s += 2) sizes[n++] = s;
    for (int s = 36; s <= 64; s += 4) sizes[n++] = s;
    for (int s = 72; s <= 128; s += 8) sizes[n++] = s;
    for (int s = 144; s <= 256; s += 16) sizes[n++] = s;
    return sizes;
}();
static_assert(kBucketSizes.back() == GlowCompositor::kMaxSizePixels);

constexpr auto kBucketOfSize = [] {
    std::array<std::uint8_t, GlowCompositor::kMaxSizePixels + 1> index{};
    for (int s = 0; s <= GlowCompositor::kMaxSizePixels; ++s) {
        int best = 0;
        for (int b = 1; b < static_cast<int>(kBucketSizes.size()); ++b) {
            const int d = kBucketSizes[b] - s, bestD = kBucketSizes[best] - s;
            if ((d < 0 ? -d : d) < (bestD < 0 ? -bestD : bestD)) best = b;
        }
        index[s] = static_cast<std::uint8_t>(best);
    }
    return index;
}();

int BucketIndex(float sizePixels) {
    const float s = std::clamp(sizePixels, 0.0f, static_cast<float>(GlowCompositor::kMaxSizePixels));
    return kBucketOfSize[static_cast<std::size_t>(s + 0.5f)];
}

// Memory byte that holds the channel described by shift (whole-byte channels only).
int ByteOfShift(int shift) {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    return 3 - shift / 8;
#else
    return shift / 8;
#endif
}

#if !defined(__SSE2__)
// Where weight j of four 16-bit weights lies in the 64 bits that hold them in memory order.
constexpr int LaneShift(int j) {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    return 16 * (3 - j);
#else
    return 16 * j;
#endif
}
#endif

std::uint16_t Weight(float value) {
    // 256 lets a full-intensity texel reach 255 after the shift by 8.
    return static_cast<std::uint16_t>(std::clamp(value, 0.0f, 1.0f) * 256.0f + 0.5f);
}

inline void AddPixel(std::uint8_t* dst, std::uint32_t halo, std::uint32_t core, const std::uint16_t* ht,
                     const std::uint16_t* ct) {
    const unsigned h = halo & 0xFFu, c = core & 0xFFu;
    for (int j = 0; j < 4; ++j) {
        const unsigned add = std::min(65535u, h * ht[j] + c * ct[j]) >> 8;
        dst[j] = static_cast<std::uint8_t>(std::min(255u, dst[j] + add));
    }
}

struct Weights {
    const std::uint16_t* halo;
    const std::uint16_t* core;
#if defined(__SSE2__)
    // Two pixels per 128 bits: the weights repeat every four 16-bit lanes.
    __m128i haloLanes, coreLanes;
#endif
};

// Rows per band: about 160 KB of target, which stays in a core's cache.
// A power of two, so that a row's band is a shift away (sorting a hundred thousand sparks into
// bands took a division each).
constexpr int kMaxBandRows = 256;
int BandShift(int pitch) {
    const int rows = std::clamp(160 * 1024 / std::max(1, pitch), 8, kMaxBandRows);
    int shift = 3;
    while ((2 << shift) <= rows) ++shift;
    return shift;
}

#if defined(__SSE2__)
inline __m128i Lanes(const std::uint16_t* w) {
    const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w));
    return _mm_unpacklo_epi64(four, four);
}

// Four pixels: dst += (halo * haloWeight + core * coreWeight) >> 8, saturating.
inline void AddFour(std::uint8_t* dst, const std::uint32_t* halo, const std::uint32_t* core, const Weights& w) {
    const __m128i zero = _mm_setzero_si128();
    auto* d = reinterpret_cast<__m128i*>(dst);
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(halo));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(core));
    __m128i lo = _mm_adds_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(h, zero), w.haloLanes),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), w.coreLanes));
    __m128i hi = _mm_adds_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(h, zero), w.haloLanes),
                                _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), w.coreLanes));
    lo = _mm_srli_epi16(lo, 8);
    hi = _mm_srli_epi16(hi, 8);
    _mm_storeu_si128(d, _mm_adds_epu8(_mm_loadu_si128(d), _mm_packus_epi16(lo, hi)));
}

// The same where the core is dark, which is most of a sprite.
inline void AddFourHalo(std::uint8_t* dst, const std::uint32_t* halo, const Weights& w) {
    const __m128i zero = _mm_setzero_si128();
    auto* d = reinterpret_cast<__m128i*>(dst);
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(halo));
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(h, zero), w.haloLanes), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(h, zero), w.haloLanes), 8);
    _mm_storeu_si128(d, _mm_adds_epu8(_mm_loadu_si128(d), _mm_packus_epi16(lo, hi)));
}
#endif

// Adds n texels of one sprite row; [coreBegin, coreEnd) is where the core is lit, counted
// from the same first texel (and may start before it).
void AddRow(std::uint8_t* dst, const std::uint32_t* halo, const std::uint32_t* core, int n, int coreBegin,
            int coreEnd, const Weights& w) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        if (i + 4 > coreBegin && i < coreEnd) AddFour(dst + 4 * i, halo + i, core + i, w);
        else AddFourHalo(dst + 4 * i, halo + i, w);
    }
#else
    (void)coreBegin;
    (void)coreEnd;
#endif
    for (; i < n; ++i) AddPixel(dst + 4 * i, halo[i], core[i], w.halo, w.core);
}
// A row of a stroke to add: its first texel and how many, t and d at the first.
struct StrokeSpan {
    int y, begin, n;
    float t, d;
};

// The colour along a stroke: the halo's share falls from 1 to kStrokeHaloAtHotEnd at the hot
// end and on to 0 at the tail (the larger of two lines), the core's from 1 to 0 at the hot
// end; both times 255, the step to an 8-bit intensity. Past the tail (t > 1, clamped to 1)
// both are 0, so only texels before the head need a mask.
constexpr float kHaloHot = 255.0f * (1 - kStrokeHaloAtHotEnd) / kStrokeHotEnd;
constexpr float kHaloTail = 255.0f * kStrokeHaloAtHotEnd / (1 - kStrokeHotEnd);
constexpr float kHot = 255.0f / kStrokeHotEnd;

#if defined(FIREWORKS_STROKE_WIDE)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The same sums as the four-texel loop in StrokeRows, eight texels at a time; a row's last four
// are computed eight wide and half stored.
__attribute__((target("avx2"))) void AddStrokeSpansWide(std::uint8_t* pixels, std::ptrdiff_t pitch,
                                                        const StrokeSpan* spans, int rows,
                                                        const GlowCompositor::Stroke& st, __m128i haloLanes,
                                                        __m128i coreLanes) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1), half = _mm256_set1_ps(0.5f);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 steps = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 tLanes = _mm256_mul_ps(steps, _mm256_set1_ps(st.tdx));
    const __m256 dLanes = _mm256_mul_ps(steps, _mm256_set1_ps(st.ddx));
    const __m256 vhw0 = _mm256_set1_ps(st.hw0), vdhw = _mm256_set1_ps(st.dhw);
    const __m256 t8 = _mm256_set1_ps(8 * st.tdx), d8 = _mm256_set1_ps(8 * st.ddx);
    const __m256 v255 = _mm256_set1_ps(255.0f), vHot = _mm256_set1_ps(kHot);
    const __m256 vHaloHot = _mm256_set1_ps(kHaloHot), vHaloTail = _mm256_set1_ps(kHaloTail);
    const __m256 vHotEnd = _mm256_set1_ps(kStrokeHotEnd);
    const __m256i zeroI = _mm256_setzero_si256();
    const __m256i hw = _mm256_broadcastsi128_si256(haloLanes), cw = _mm256_broadcastsi128_si256(coreLanes);
    for (int r = 0; r < rows; ++r) {
        const StrokeSpan& span = spans[r];
        const int n = span.n & ~3;
        std::uint8_t* dst = pixels + span.y * pitch + 4 * span.begin;
        __m256 t = _mm256_add_ps(_mm256_set1_ps(span.t), tLanes);
        __m256 d = _mm256_add_ps(_mm256_set1_ps(span.d), dLanes);
        for (int i = 0; i < n; i += 8, t = _mm256_add_ps(t, t8), d = _mm256_add_ps(d, d8)) {
            const __m256 tc = _mm256_min_ps(one, _mm256_max_ps(zero, t));
            const __m256 width = _mm256_add_ps(vhw0, _mm256_mul_ps(vdhw, tc));
            __m256 across = _mm256_max_ps(
                zero, _mm256_sub_ps(one, _mm256_mul_ps(_mm256_andnot_ps(sign, d), _mm256_rcp_ps(width))));
            across = _mm256_and_ps(across, _mm256_cmp_ps(t, zero, _CMP_GE_OQ));
            const __m256 along = _mm256_max_ps(_mm256_sub_ps(v255, _mm256_mul_ps(tc, vHaloHot)),
                                               _mm256_sub_ps(vHaloTail, _mm256_mul_ps(vHaloTail, tc)));
            const __m256i qh = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(across, along), half));
            // Per 128-bit half as in the four-texel loop: pixels 0-3 in the low half, 4-7 in the high.
            __m256i lo, hi;
            if (_mm256_movemask_ps(_mm256_cmp_ps(t, vHotEnd, _CMP_LT_OQ))) {
                const __m256 hot = _mm256_max_ps(zero, _mm256_sub_ps(v255, _mm256_mul_ps(tc, vHot)));
                const __m256i qc = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(across, hot), half));
                const __m256i both = _mm256_packs_epi32(qh, qc);
                const __m256i hh = _mm256_unpacklo_epi16(both, both), cc = _mm256_unpackhi_epi16(both, both);
                lo = _mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi32(hh, hh), hw),
                                       _mm256_mullo_epi16(_mm256_unpacklo_epi32(cc, cc), cw));
                hi = _mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi32(hh, hh), hw),
                                       _mm256_mullo_epi16(_mm256_unpackhi_epi32(cc, cc), cw));
            } else {
                const __m256i hq = _mm256_packs_epi32(qh, zeroI);
                const __m256i hh = _mm256_unpacklo_epi16(hq, hq);
                lo = _mm256_mullo_epi16(_mm256_unpacklo_epi32(hh, hh), hw);
                hi = _mm256_mullo_epi16(_mm256_unpackhi_epi32(hh, hh), hw);
            }
            const __m256i add = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
            if (i + 8 <= n) {
                auto* p = reinterpret_cast<__m256i*>(dst + 4 * i);
                _mm256_storeu_si256(p, _mm256_adds_epu8(_mm256_loadu_si256(p), add));
            } else {
                auto* p = reinterpret_cast<__m128i*>(dst + 4 * i);
                _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), _mm256_castsi256_si128(add)));
            }
        }
    }
}

// Eight texels of a sprite's row, halo and core: the same sums as AddFour, 256 bits wide.
__attribute__((target("avx2"))) inline void AddEightWide(std::uint8_t* dst, const std::uint32_t* halo,
                                                         const std::uint32_t* core, __m256i hw, __m256i cw) {
    const __m256i zero = _mm256_setzero_si256();
    auto* d = reinterpret_cast<__m256i*>(dst);
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halo));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(core));
    const __m256i lo = _mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(h, zero), hw),
                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), cw));
    const __m256i hi = _mm256_adds_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(h, zero), hw),
                                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(c, zero), cw));
    const __m256i add = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
    _mm256_storeu_si256(d, _mm256_adds_epu8(_mm256_loadu_si256(d), add));
}

// The sparks of one band that lie inside the target's width: each its planned rows, eight
// texels at a time and a last four (the same sums as AddFour and AddFourHalo, 256 bits wide),
// with nothing to clip. Called once per band, so that its constants stay in registers.
template <class Placed, class View>
__attribute__((target("avx2"))) void AddGlowsWide(std::uint8_t* pixels, std::ptrdiff_t pitch, const View* views,
                                                  const Placed* glows, std::size_t count, int rowBegin, int rowEnd) {
    const __m256i zero = _mm256_setzero_si256();
    const __m128i zero4 = _mm_setzero_si128();
    for (std::size_t k = 0; k < count; ++k) {
        const Placed& spark = glows[k];
        const View& v = views[spark.bucket];
        // Queued only in the bands it reaches, so it has rows here.
        const int sy0 = std::max(0, rowBegin - spark.y0), sy1 = std::min(v.size, rowEnd - spark.y0);
        const __m128i both = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&spark));  // halo, core
        const __m256i hw = _mm256_broadcastq_epi64(both);
        const __m256i cw = _mm256_broadcastq_epi64(_mm_unpackhi_epi64(both, both));
        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(spark.y0 + sy0) * pitch + 4 * spark.x0;
        // Small sprites (the most numerous): every row whole, eight texels at a time and the
        // core with them, without a branch; dark texels add nothing.
        if (v.stride == 8) {
            const std::uint32_t* halo = v.halo + 8 * sy0;
            const std::uint32_t* core = v.core + 8 * sy0;
            for (int sy = sy0; sy < sy1; ++sy, row += pitch, halo += 8, core += 8) AddEightWide(row, halo, core, hw, cw);
            continue;
        }
        if (v.stride == 16) {
            const std::uint32_t* halo = v.halo + 16 * sy0;
            const std::uint32_t* core = v.core + 16 * sy0;
            for (int sy = sy0; sy < sy1; ++sy, row += pitch, halo += 16, core += 16) {
                AddEightWide(row, halo, core, hw, cw);
                AddEightWide(row + 32, halo + 8, core + 8, hw, cw);
            }
            continue;
        }
        if (v.stride <= 32) {
            const int n = v.stride, eights = n & ~7;
            const Weights w4{nullptr, nullptr, _mm256_castsi256_si128(hw), _mm256_castsi256_si128(cw)};
            const std::uint32_t* halo = v.halo + n * sy0;
            const std::uint32_t* core = v.core + n * sy0;
            for (int sy = sy0; sy < sy1; ++sy, row += pitch, halo += n, core += n) {
                for (int i = 0; i < eights; i += 8) AddEightWide(row + 4 * i, halo + i, core + i, hw, cw);
                if (eights < n) AddFour(row + 4 * eights, halo + eights, core + eights, w4);
            }
            continue;
        }
        const std::uint8_t* plan = &v.plan[0].begin;
        for (int sy = sy0; sy < sy1; ++sy, row += pitch) {
            const std::uint8_t* p = plan + 4 * sy;  // begin, groups, coreFrom, coreTo
            std::uint8_t* dst = row + 4 * p[0];
            const std::uint32_t* halo = v.halo + sy * v.stride + p[0];
            const std::uint32_t* core = v.core + sy * v.stride + p[0];
            int g = 0;
            for (; g + 2 <= p[1]; g += 2) {
                auto* d = reinterpret_cast<__m256i*>(dst + 16 * g);
                const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halo + 4 * g));
                __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(h, zero), hw);
                __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(h, zero), hw);
                if (g + 2 > p[2] && g < p[3]) {
                    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(core + 4 * g));
                    lo = _mm256_adds_epu16(lo, _mm256_mullo_epi16(_mm256_unpacklo_epi8(c, zero), cw));
                    hi = _mm256_adds_epu16(hi, _mm256_mullo_epi16(_mm256_unpackhi_epi8(c, zero), cw));
                }
                const __m256i add = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
                _mm256_storeu_si256(d, _mm256_adds_epu8(_mm256_loadu_si256(d), add));
            }
            if (g < p[1]) {
                auto* d = reinterpret_cast<__m128i*>(dst + 16 * g);
                const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(halo + 4 * g));
                const __m128i hw4 = _mm256_castsi256_si128(hw);
                __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(h, zero4), hw4);
                __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(h, zero4), hw4);
                if (g >= p[2] && g < p[3]) {
                    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(core + 4 * g));
                    const __m128i cw4 = _mm256_castsi256_si128(cw);
                    lo = _mm_adds_epu16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero4), cw4));
                    hi = _mm_adds_epu16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero4), cw4));
                }
                const __m128i add = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
                _mm_storeu_si128(d, _mm_adds_epu8(_mm_loadu_si128(d), add));
            }
        }
    }
}
#endif
}  // namespace

GlowCompositor::GlowCompositor(WorkerPool* pool) : pool_(pool) { SetWide(true); }

void GlowCompositor::SetWide(bool on) {
#if defined(FIREWORKS_STROKE_WIDE)
    wide_ = on && HasAvx2();
#else
    wide_ = false;
    (void)on;
#endif
}

WorkerPool& GlowCompositor::Pool() {
    if (!pool_) pool_ = &WorkerPool::Shared();
    return *pool_;
}
GlowCompositor::~GlowCompositor() { End(); }

bool GlowCompositor::Supports(const SDL_PixelFormat* f) {
    if (!f || f->BytesPerPixel != 4) return false;
    if (f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0) return false;
    return f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

int GlowCompositor::BucketSize(float sizePixels) { return kBucketSizes[BucketIndex(sizePixels)]; }

void GlowCompositor::Warm() {
    // Shared over the pool, largest first: the start-up waits for these before its first frame.
    Pool().Run(kBuckets, [this](int piece, int) {
        const int bucket = kBuckets - 1 - piece;
        if (!sprites_[bucket]) Make(bucket);
    });
}

void GlowCompositor::Make(int bucket) {
    auto sprite = std::make_unique<GlowSprite>(kBucketSizes[bucket]);
    std::vector<RowPlan>& plan = plans_[bucket];
    plan.assign(static_cast<std::size_t>(sprite->size()), RowPlan{});
    const int stride = sprite->stride();
    for (int sy = 0; sy < sprite->size(); ++sy) {
        const GlowSprite::Span lit = sprite->HaloSpan(sy), core = sprite->CoreSpan(sy);
        const bool hasCore = core.begin < core.end;
        int begin = hasCore ? std::min(lit.begin, core.begin) : lit.begin;
        const int end = hasCore ? std::max(lit.end, core.end) : lit.end;
        if (begin >= end) continue;
        // Dark texels past the lit ones add nothing: whole groups of four save a pixel-by-pixel
        // tail, moved left where they would leave the stored row.
        const int whole = (end - begin + 3) / 4 * 4;
        begin = std::min(begin, stride - whole);
        RowPlan& row = plan[static_cast<std::size_t>(sy)];
        row.begin = static_cast<std::uint8_t>(begin);
        row.groups = static_cast<std::uint8_t>(whole / 4);
        if (hasCore) {
            row.coreFrom = static_cast<std::uint8_t>(std::max(0, core.begin - begin) / 4);
            row.coreTo = static_cast<std::uint8_t>(std::min(whole, core.end - begin + 3) / 4);
        }
    }
    views_[bucket] = {sprite->HaloRow(0), sprite->CoreRow(0), plan.data(), sprite->size(), stride};
    sprites_[bucket] = std::move(sprite);
}

bool GlowCompositor::Begin(SDL_Surface* target) {
    End();
    if (!target || !Supports(target->format)) return false;
    if (SDL_MUSTLOCK(target)) {
        if (SDL_LockSurface(target) != 0) return false;
        locked_ = true;
    }
    target_ = target;
    width_ = target->w;
    height_ = target->h;
    pitch_ = target->pitch;
    pixels_ = static_cast<std::uint8_t*>(target->pixels);
    byteOf_[0] = ByteOfShift(target->format->Rshift);
    byteOf_[1] = ByteOfShift(target->format->Gshift);
    byteOf_[2] = ByteOfShift(target->format->Bshift);
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 4; ++j) laneMask_[c][j] = j == byteOf_[c] ? ~0u : 0u;
    bandShift_ = BandShift(pitch_);
    bandCount_ = height_ > 0 ? (height_ + (1 << bandShift_) - 1) >> bandShift_ : 0;
    if (bands_.size() < static_cast<std::size_t>(bandCount_)) bands_.resize(static_cast<std::size_t>(bandCount_));
    ClearQueues();
    return pixels_ != nullptr;
}

void GlowCompositor::ClearQueues() {
    for (int b = 0; b < bandCount_; ++b) {
        bands_[b].inside.Clear();
        bands_[b].cut.Clear();
        bands_[b].strokes.clear();
    }
    glowsQueued_ = 0;
    strokes_.clear();
}

void GlowCompositor::End() {
    if (pixels_) Composite();
    ClearQueues();
    if (target_ && locked_) SDL_UnlockSurface(target_);
    target_ = nullptr;
    locked_ = false;
    pixels_ = nullptr;
}

void GlowCompositor::Glows::Grow() {
    const std::size_t n = size();
    placed.resize(std::max<std::size_t>(64, 2 * placed.size()));
    next = placed.data() + n;
    end = placed.data() + placed.size();
}

inline void GlowCompositor::Queue(const Placed& p) {
    const SpriteView& v = views_[p.bucket];
    const int first = std::max(p.y0, 0) >> bandShift_;
    const int last = (std::min(p.y0 + v.size, height_) - 1) >> bandShift_;
    const bool inside = p.x0 >= 0 && p.x0 + v.stride <= width_;
    Band* band = bands_.data() + first;
    (inside ? band->inside : band->cut).Add(p);
    for (int b = first + 1; b <= last; ++b) (inside ? bands_[b].inside : bands_[b].cut).Add(p);
    ++glowsQueued_;
}

void GlowCompositor::Draw(const GlowSpark* sparks, std::size_t count) {
    if (!pixels_) return;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
#if defined(__SSE2__)
    const __m128 m0 = _mm_load_ps(reinterpret_cast<const float*>(laneMask_[0]));
    const __m128 m1 = _mm_load_ps(reinterpret_cast<const float*>(laneMask_[1]));
    const __m128 m2 = _mm_load_ps(reinterpret_cast<const float*>(laneMask_[2]));
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
    const __m128 v256 = _mm_set1_ps(256.0f), vhalf = _mm_set1_ps(0.5f);
#endif
    for (std::size_t k = 0; k < count; ++k) {
        const GlowSpark& s = sparks[k];
        const float x = s.x, y = s.y, sizePixels = s.size;
        if (!(sizePixels > 0)) continue;
        const int bucket = BucketIndex(sizePixels);
        const int size = kBucketSizes[bucket];
        const float half = static_cast<float>(size) * 0.5f;
        // Written so that NaN positions fail too.
        if (!(x + half > 0 && x - half < w && y + half > 0 && y - half < h)) continue;
        // A spark below the smallest sprite keeps its light in proportion to its area.
        const float scale =
            sizePixels < kMinSizePixels ? (sizePixels * sizePixels) / (kMinSizePixels * kMinSizePixels) : 1;
        Placed p;
        static_assert(offsetof(Placed, core) == 8 && sizeof p.halo + sizeof p.core == 16);
#if defined(__SSE2__)
        // Both colours' weights at once, each channel in its byte's lane: the weights go straight
        // from registers into the queue (built byte by byte in memory, they stalled the stores).
        {
            const __m128 vs = _mm_set1_ps(scale);
            // As Weight: clamped to 0..1, 256 at full light, rounded.
            const auto weights = [&](GlowColor c) {
                const __m128 v = _mm_or_ps(
                    _mm_or_ps(_mm_and_ps(_mm_set1_ps(c.r), m0), _mm_and_ps(_mm_set1_ps(c.g), m1)),
                    _mm_and_ps(_mm_set1_ps(c.b), m2));
                const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_mul_ps(v, vs), zero), one);
                return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, v256), vhalf));
            };
            const __m128i both = _mm_packs_epi32(weights(s.halo), weights(s.core));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_setzero_si128())) == 0xFFFF) continue;
            std::memcpy(static_cast<void*>(&p), &both, 16);
        }
#else
        {
            const float hv[3] = {s.halo.r, s.halo.g, s.halo.b}, cv[3] = {s.core.r, s.core.g, s.core.b};
            std::uint64_t haloWeights = 0, coreWeights = 0;
            for (int c = 0; c < 3; ++c) {
                haloWeights |= static_cast<std::uint64_t>(Weight(hv[c] * scale)) << LaneShift(byteOf_[c]);
                coreWeights |= static_cast<std::uint64_t>(Weight(cv[c] * scale)) << LaneShift(byteOf_[c]);
            }
            if ((haloWeights | coreWeights) == 0) continue;
            std::memcpy(p.halo, &haloWeights, sizeof p.halo);
            std::memcpy(p.core, &coreWeights, sizeof p.core);
        }
#endif
        const int x0 = static_cast<int>(std::floor(x - half + 0.5f));
        const int y0 = static_cast<int>(std::floor(y - half + 0.5f));
        // Rounding may have moved a spark that only touched an edge off the target.
        if (x0 >= width_ || y0 >= height_ || x0 + size <= 0 || y0 + size <= 0) continue;
        Sprite(bucket);  // made now, so compositing only reads
        p.x0 = x0;
        p.y0 = y0;
        p.bucket = bucket;
        Queue(p);
    }
}

void GlowCompositor::DrawStroke(float hx, float hy, float tx, float ty, float headHalfWidth, float tailHalfWidth,
                                GlowColor halo, GlowColor core) {
    if (!pixels_) return;
    float hw0 = std::max(0.0f, headHalfWidth), hw1 = std::max(0.0f, tailHalfWidth);
    const float reach = std::max(hw0, hw1);
    // Written so that NaN fails too.
    if (!(reach > 0) || !(std::abs(tx - hx) + std::abs(ty - hy) > 0.01f)) return;
    if (!(std::max(hx, tx) + reach > 0 && std::min(hx, tx) - reach < static_cast<float>(width_) &&
          std::max(hy, ty) + reach > 0 && std::min(hy, ty) - reach < static_cast<float>(height_)))
        return;
    // A hair-thin stroke keeps its light in proportion to its width.
    float scale = 1;
    if (reach < kStrokeMinHalfWidth) {
        scale = reach / kStrokeMinHalfWidth;
        hw0 = hw0 / reach * kStrokeMinHalfWidth;
        hw1 = hw1 / reach * kStrokeMinHalfWidth;
    }
    Stroke st;
    const float hv[3] = {halo.r, halo.g, halo.b}, cv[3] = {core.r, core.g, core.b};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
        st.halo[byteOf_[c]] = Weight(hv[c] * scale);
        st.core[byteOf_[c]] = Weight(cv[c] * scale);
        any = any || st.halo[byteOf_[c]] != 0 || st.core[byteOf_[c]] != 0;
    }
    if (!any) return;
    const float r = std::max(hw0, hw1);
    st.y0 = std::clamp(static_cast<int>(std::floor(std::min(hy, ty) - r)), 0, height_ - 1);
    st.y1 = std::clamp(static_cast<int>(std::ceil(std::max(hy, ty) + r)), 0, height_ - 1);
    const float dx = tx - hx, dy = ty - hy;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length, uy = dy / length;
    st.hy = hy;
    st.tdx = ux / length;
    st.ddx = -uy;
    st.tY = uy / length;
    st.dY = ux;
    st.tX0 = (0.5f - hx) * st.tdx;
    st.dX0 = -(0.5f - hx) * uy;
    st.hw0 = hw0;
    st.dhw = hw1 - hw0;
    // The lines in double: an edge that runs nearly along the rows crosses them far away, and
    // its line must still put it right in the rows where it is on the target.
    using Line = Stroke::Line;
    const double ta = st.tX0 + (0.5 - static_cast<double>(hy)) * st.tY, tb = st.tY;  // t at pixel 0 of row y
    const double da = st.dX0 + (0.5 - static_cast<double>(hy)) * st.dY, db = st.dY;
    // Unused bounds lie at the target's edges, where the span is cut anyway.
    for (Line& l : st.lower) l = {0, 0};
    for (Line& l : st.upper) l = {static_cast<double>(width_ - 1), 0};
    int nLow = 0, nUp = 0;
    if (std::abs(st.tdx) < 1e-6f) {
        // t is the same along a row: rows outside 0 <= t <= 1 are dark.
        st.gate[st.gates++] = {-ta, -tb};
        st.gate[st.gates++] = {ta - 1, tb};
    } else {
        const double inv = 1 / static_cast<double>(st.tdx);
        const Line t0{-ta * inv, -tb * inv}, t1{(1 - ta) * inv, -tb * inv};
        st.lower[nLow++] = st.tdx > 0 ? t0 : t1;
        st.upper[nUp++] = st.tdx > 0 ? t1 : t0;
    }
    // Each side's edge, |d| = hw0 + dhw * t, meets a row where f = side * d - hw0 - dhw * t = 0;
    // light lies where f <= 0.
    for (const float side : {1.0f, -1.0f}) {
        const double slope = static_cast<double>(side * st.ddx - st.dhw * st.tdx);
        const Line f{side * da - st.hw0 - st.dhw * ta, side * db - st.dhw * tb};  // f at pixel 0 of row y
        if (std::abs(slope) < 1e-6) {
            st.gate[st.gates++] = {f.a - 0.5, f.b};
            continue;
        }
        const Line root{-f.a / slope, -f.b / slope};
        if (slope > 0) st.upper[nUp++] = root;
        else st.lower[nLow++] = root;
    }
    for (int b = st.y0 >> bandShift_; b <= st.y1 >> bandShift_; ++b)
        bands_[b].strokes.push_back(static_cast<int>(strokes_.size()));
    strokes_.push_back(st);
}

void GlowCompositor::Composite() {
    if ((glowsQueued_ == 0 && strokes_.empty()) || height_ <= 0) return;
    const int bandRows = 1 << bandShift_;
    Pool().Run(bandCount_, [&](int b, int /*lane*/) {
        const int rowBegin = b * bandRows, rowEnd = std::min(height_, rowBegin + bandRows);
        const Band& band = bands_[b];
#if defined(FIREWORKS_STROKE_WIDE)
        if (wide_)
            AddGlowsWide(pixels_, pitch_, views_.data(), band.inside.placed.data(), band.inside.size(), rowBegin, rowEnd);
        else
#endif
            for (std::size_t k = 0; k < band.inside.size(); ++k) BlitRows(band.inside.placed[k], rowBegin, rowEnd);
        for (std::size_t k = 0; k < band.cut.size(); ++k) BlitRows(band.cut.placed[k], rowBegin, rowEnd);
        for (const int k : band.strokes) StrokeRows(strokes_[static_cast<std::size_t>(k)], rowBegin, rowEnd);
    });
}

void GlowCompositor::StrokeRows(const Stroke& st, int rowBegin, int rowEnd) {
    const int y0 = std::max(rowBegin, st.y0), y1 = std::min(std::min(rowEnd - 1, st.y1), y0 + kMaxBandRows - 1);
    if (y0 > y1) return;
    // First every row's span, then its texels: apart, each loop keeps what it needs in registers.
    StrokeSpan spans[kMaxBandRows];
    int rows = 0;
    {
        const double maxX = width_ - 1;
        // A row's span reaches this far past its edges, so that rounding cannot leave out a
        // texel with light; texels there are computed dark.
        constexpr double kMargin = 0.25;
        // Every bound moves by its own step from one row to the next.
        const auto at = [y0](const Stroke::Line& l) { return l.a + l.b * y0; };
        double l0 = at(st.lower[0]), l1 = at(st.lower[1]), l2 = at(st.lower[2]);
        double r0 = at(st.upper[0]), r1 = at(st.upper[1]), r2 = at(st.upper[2]);
        const double l0s = st.lower[0].b, l1s = st.lower[1].b, l2s = st.lower[2].b;
        const double r0s = st.upper[0].b, r1s = st.upper[1].b, r2s = st.upper[2].b;
        const auto larger = [](double a, double b) { return a > b ? a : b; };
        const auto smaller = [](double a, double b) { return a < b ? a : b; };
        for (int y = y0; y <= y1; ++y, l0 += l0s, l1 += l1s, l2 += l2s, r0 += r0s, r1 += r1s, r2 += r2s) {
            const double xa = larger(larger(larger(l0, l1), l2) - kMargin, -1.0);
            const double xb = smaller(smaller(smaller(r0, r1), r2) + kMargin, maxX);
            if (!(xb >= 0) || !(xa < xb)) continue;
            if (st.gates) {
                bool dark = false;
                for (int k = 0; k < st.gates; ++k) dark = dark || st.gate[k].a + st.gate[k].b * y > 0;
                if (dark) continue;
            }
            // Texels whose centres lie inside: from the first whole x past xa to the last before xb.
            int begin = static_cast<int>(xa + 1);
            int end = static_cast<int>(xb) + 1;
            if (begin >= end) continue;
            // Rounded up to whole groups of four, moved left at the right edge: those texels
            // are computed too, and are dark outside the stroke.
            const int whole = (end - begin + 3) / 4 * 4;
            if (begin + whole <= width_) end = begin + whole;
            else if (width_ >= whole) begin = (end = width_) - whole;
            const float py = static_cast<float>(y) + 0.5f - st.hy;
            const float x = static_cast<float>(begin);
            spans[rows++] = {y, begin, end - begin, st.tX0 + py * st.tY + x * st.tdx, st.dX0 + py * st.dY + x * st.ddx};
        }
    }
    Weights w{st.halo, st.core};
#if defined(__SSE2__)
    w.haloLanes = Lanes(st.halo);
    w.coreLanes = Lanes(st.core);
#endif
#if defined(FIREWORKS_STROKE_WIDE)
    const bool wide = wide_;
    if (wide) AddStrokeSpansWide(pixels_, pitch_, spans, rows, st, w.haloLanes, w.coreLanes);
#endif
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 steps = _mm_setr_ps(0, 1, 2, 3);
    const __m128 tLanes = _mm_mul_ps(steps, _mm_set1_ps(st.tdx)), dLanes = _mm_mul_ps(steps, _mm_set1_ps(st.ddx));
    const __m128 vhw0 = _mm_set1_ps(st.hw0), vdhw = _mm_set1_ps(st.dhw);
    const __m128 t4 = _mm_set1_ps(4 * st.tdx), d4 = _mm_set1_ps(4 * st.ddx);
    const __m128 v255 = _mm_set1_ps(255.0f), vHot = _mm_set1_ps(kHot);
    const __m128 vHaloHot = _mm_set1_ps(kHaloHot), vHaloTail = _mm_set1_ps(kHaloTail);
    const __m128i zeroI = _mm_setzero_si128();
    const __m128 vHotEnd = _mm_set1_ps(kStrokeHotEnd);
#endif
    for (int r = 0; r < rows; ++r) {
        const StrokeSpan& span = spans[r];
        const int n = span.n;
        std::uint8_t* dst = pixels_ + static_cast<std::ptrdiff_t>(span.y) * pitch_ + 4 * span.begin;
        int i = 0;
#if defined(FIREWORKS_STROKE_WIDE)
        if (wide) i = n & ~3;  // all but a tail of a row narrower than four texels
#endif
#if defined(__SSE2__)
        // Four texels at a time, each weighted and added as soon as it is computed.
        __m128 t = _mm_add_ps(_mm_set1_ps(span.t), tLanes);
        __m128 d = _mm_add_ps(_mm_set1_ps(span.d), dLanes);
        for (; i + 4 <= n; i += 4, t = _mm_add_ps(t, t4), d = _mm_add_ps(d, d4)) {
            const __m128 tc = _mm_min_ps(one, _mm_max_ps(zero, t));
            const __m128 hw = _mm_add_ps(vhw0, _mm_mul_ps(vdhw, tc));
            __m128 across = _mm_max_ps(zero, _mm_sub_ps(one, _mm_mul_ps(_mm_andnot_ps(sign, d), _mm_rcp_ps(hw))));
            across = _mm_and_ps(across, _mm_cmpge_ps(t, zero));
            const __m128 along = _mm_max_ps(_mm_sub_ps(v255, _mm_mul_ps(tc, vHaloHot)),
                                            _mm_sub_ps(vHaloTail, _mm_mul_ps(vHaloTail, tc)));
            const __m128i qh = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(across, along), half));
            auto* p = reinterpret_cast<__m128i*>(dst + 4 * i);
            __m128i lo, hi;
            // The core is lit only within the hot end, t < kStrokeHotEnd.
            if (_mm_movemask_ps(_mm_cmplt_ps(t, vHotEnd))) {
                const __m128 hot = _mm_max_ps(zero, _mm_sub_ps(v255, _mm_mul_ps(tc, vHot)));
                const __m128i qc = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(across, hot), half));
                // Each texel's intensity in the four 16-bit lanes of its pixel, two pixels a register.
                const __m128i both = _mm_packs_epi32(qh, qc);  // h0..h3 c0..c3
                const __m128i hh = _mm_unpacklo_epi16(both, both), cc = _mm_unpackhi_epi16(both, both);
                lo = _mm_adds_epu16(_mm_mullo_epi16(_mm_unpacklo_epi32(hh, hh), w.haloLanes),
                                    _mm_mullo_epi16(_mm_unpacklo_epi32(cc, cc), w.coreLanes));
                hi = _mm_adds_epu16(_mm_mullo_epi16(_mm_unpackhi_epi32(hh, hh), w.haloLanes),
                                    _mm_mullo_epi16(_mm_unpackhi_epi32(cc, cc), w.coreLanes));
            } else {
                const __m128i hq = _mm_packs_epi32(qh, zeroI);
                const __m128i hh = _mm_unpacklo_epi16(hq, hq);
                lo = _mm_mullo_epi16(_mm_unpacklo_epi32(hh, hh), w.haloLanes);
                hi = _mm_mullo_epi16(_mm_unpackhi_epi32(hh, hh), w.haloLanes);
            }
            lo = _mm_srli_epi16(lo, 8);
            hi = _mm_srli_epi16(hi, 8);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), _mm_packus_epi16(lo, hi)));
        }
#endif
        for (; i < n; ++i) {
            const float x = static_cast<float>(i);
            const float tx = span.t + x * st.tdx;
            const float dx = std::abs(span.d + x * st.ddx);
            const float tc = std::min(1.0f, std::max(0.0f, tx));
            const float hw = st.hw0 + st.dhw * tc;
            float across = std::max(0.0f, 1 - dx / hw);
            across = tx >= 0 ? across : 0;
            const float hot = std::max(0.0f, 255.0f - tc * kHot);
            const float along = std::max(255.0f - tc * kHaloHot, kHaloTail - kHaloTail * tc);
            const auto h = static_cast<std::uint32_t>(across * along + 0.5f);
            const auto c = static_cast<std::uint32_t>(across * hot + 0.5f);
            AddPixel(dst + 4 * i, h, c, w.halo, w.core);
        }
    }
}

void GlowCompositor::BlitRows(const Placed& spark, int rowBegin, int rowEnd) {
    const GlowSprite& sprite = *sprites_[spark.bucket];
    Weights w{spark.halo, spark.core};
#if defined(__SSE2__)
    w.haloLanes = Lanes(spark.halo);
    w.coreLanes = Lanes(spark.core);
#endif
    const int x0 = spark.x0, y0 = spark.y0;
    const int size = sprite.size();
    const int sy0 = std::max(0, rowBegin - y0), sy1 = std::min(size, rowEnd - y0);
    if (sy0 >= sy1) return;
#if defined(__SSE2__)
    // Inside the target's width (most sparks): each row its planned groups, nothing to clip.
    if (x0 >= 0 && x0 + sprite.stride() <= width_) {
        const SpriteView& v = views_[spark.bucket];
        std::uint8_t* row = pixels_ + static_cast<std::ptrdiff_t>(y0 + sy0) * pitch_ + 4 * x0;
        for (int sy = sy0; sy < sy1; ++sy, row += pitch_) {
            const RowPlan p = v.plan[sy];
            std::uint8_t* dst = row + 4 * p.begin;
            const std::uint32_t* halo = v.halo + sy * v.stride + p.begin;
            const std::uint32_t* core = v.core + sy * v.stride + p.begin;
            for (int g = 0; g < p.groups; ++g) {
                if (g >= p.coreFrom && g < p.coreTo) AddFour(dst + 16 * g, halo + 4 * g, core + 4 * g, w);
                else AddFourHalo(dst + 16 * g, halo + 4 * g, w);
            }
        }
        return;
    }
#endif
    const int sx0 = std::max(0, -x0), sx1 = std::min(size, width_ - x0);
    if (sx0 >= sx1) return;
    for (int sy = sy0; sy < sy1; ++sy) {
        const GlowSprite::Span lit = sprite.HaloSpan(sy);
        const GlowSprite::Span core = sprite.CoreSpan(sy);
        // The core lies inside the halo's span, so the halo's span bounds the row's light.
        const int begin = std::max(sx0, std::min(lit.begin, core.begin == core.end ? lit.begin : core.begin));
        int end = std::min(sx1, std::max(lit.end, core.end));
        if (begin >= end) continue;
        // Dark texels past the lit ones add nothing: rounding the row up to whole groups of four
        // (within the stored row and the target) saves the pixel-by-pixel tail.
        const int whole = begin + (end - begin + 3) / 4 * 4;
        if (whole <= sprite.stride() && whole <= width_ - x0) end = whole;
        std::uint8_t* dst = pixels_ + static_cast<std::ptrdiff_t>(y0 + sy) * pitch_ + 4 * (x0 + begin);
        AddRow(dst, sprite.HaloRow(sy) + begin, sprite.CoreRow(sy) + begin, end - begin, core.begin - begin,
               core.end - begin, w);
    }
}

}  // namespace sdlbackend
