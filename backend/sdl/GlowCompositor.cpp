#include "backend/sdl/GlowCompositor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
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
int BandRows(int pitch) { return std::clamp(160 * 1024 / std::max(1, pitch), 8, 256); }

#if defined(__SSE2__)
inline __m128i Lanes(const std::uint16_t* w) {
    return _mm_setr_epi16(static_cast<short>(w[0]), static_cast<short>(w[1]), static_cast<short>(w[2]),
                          static_cast<short>(w[3]), static_cast<short>(w[0]), static_cast<short>(w[1]),
                          static_cast<short>(w[2]), static_cast<short>(w[3]));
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
}  // namespace

GlowCompositor::GlowCompositor() = default;
GlowCompositor::~GlowCompositor() { End(); }

bool GlowCompositor::Supports(const SDL_PixelFormat* f) {
    if (!f || f->BytesPerPixel != 4) return false;
    if (f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0) return false;
    return f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

int GlowCompositor::BucketSize(float sizePixels) { return kBucketSizes[BucketIndex(sizePixels)]; }

void GlowCompositor::Warm() {
    for (int b = 0; b < kBuckets; ++b) Sprite(b);
}

const GlowSprite& GlowCompositor::Sprite(int bucket) {
    auto& sprite = sprites_[bucket];
    if (!sprite) sprite = std::make_unique<GlowSprite>(kBucketSizes[bucket]);
    return *sprite;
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
    queue_.clear();
    return pixels_ != nullptr;
}

void GlowCompositor::End() {
    if (pixels_) Composite();
    queue_.clear();
    if (target_ && locked_) SDL_UnlockSurface(target_);
    target_ = nullptr;
    locked_ = false;
    pixels_ = nullptr;
}

void GlowCompositor::Draw(float x, float y, float sizePixels, GlowColor halo, GlowColor core) {
    if (!pixels_ || !(sizePixels > 0)) return;
    const int bucket = BucketIndex(sizePixels);
    const int size = kBucketSizes[bucket];
    const float half = static_cast<float>(size) * 0.5f;
    // Written so that NaN positions fail too.
    if (!(x + half > 0 && x - half < static_cast<float>(width_) && y + half > 0 &&
          y - half < static_cast<float>(height_)))
        return;
    // A spark below the smallest sprite keeps its light in proportion to its area.
    const float scale = sizePixels < kMinSizePixels ? (sizePixels * sizePixels) / (kMinSizePixels * kMinSizePixels) : 1;
    Placed p;
    const float hv[3] = {halo.r, halo.g, halo.b}, cv[3] = {core.r, core.g, core.b};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
        p.halo[byteOf_[c]] = Weight(hv[c] * scale);
        p.core[byteOf_[c]] = Weight(cv[c] * scale);
        any = any || p.halo[byteOf_[c]] != 0 || p.core[byteOf_[c]] != 0;
    }
    if (!any) return;
    p.x0 = static_cast<int>(std::floor(x - half + 0.5f));
    p.y0 = static_cast<int>(std::floor(y - half + 0.5f));
    // Rounding may have moved a spark that only touched an edge off the target.
    if (p.x0 >= width_ || p.y0 >= height_ || p.x0 + size <= 0 || p.y0 + size <= 0) return;
    p.bucket = bucket;
    Sprite(bucket);  // made now, so compositing only reads
    queue_.push_back(p);
}

void GlowCompositor::Composite() {
    if (queue_.empty() || height_ <= 0) return;
    const int bandRows = BandRows(pitch_);
    const int bands = (height_ + bandRows - 1) / bandRows;
    auto bandsOf = [&](const Placed& p, int& first, int& last) {
        const int size = kBucketSizes[p.bucket];
        first = std::clamp(p.y0, 0, height_ - 1) / bandRows;
        last = std::clamp(p.y0 + size - 1, 0, height_ - 1) / bandRows;
    };
    // Counting sort of the sparks into every band they reach.
    bandStart_.assign(static_cast<std::size_t>(bands) + 1, 0);
    int first = 0, last = 0;
    for (const Placed& p : queue_) {
        bandsOf(p, first, last);
        for (int b = first; b <= last; ++b) ++bandStart_[b + 1];
    }
    for (int b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
    bandEntries_.resize(static_cast<std::size_t>(bandStart_[bands]));
    std::vector<int>& fill = bandStart_;  // advanced while filling, shifted back below
    for (int i = 0; i < static_cast<int>(queue_.size()); ++i) {
        bandsOf(queue_[i], first, last);
        for (int b = first; b <= last; ++b) bandEntries_[fill[b]++] = i;
    }
    for (int b = bands; b > 0; --b) fill[b] = fill[b - 1];
    fill[0] = 0;
    for (int b = 0; b < bands; ++b) {
        const int rowBegin = b * bandRows, rowEnd = std::min(height_, rowBegin + bandRows);
        for (int e = bandStart_[b]; e < bandStart_[b + 1]; ++e) BlitRows(queue_[bandEntries_[e]], rowBegin, rowEnd);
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
    const int sx0 = std::max(0, -x0), sx1 = std::min(size, width_ - x0);
    const int sy0 = std::max(0, rowBegin - y0), sy1 = std::min(size, rowEnd - y0);
    if (sx0 >= sx1 || sy0 >= sy1) return;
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
