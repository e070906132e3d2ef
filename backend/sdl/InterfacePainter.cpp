// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/InterfacePainter.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/ShapePath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define FIREWORKS_AVX2_FILL 1
#endif

namespace sdlbackend {
namespace {
// Memory byte that holds the channel described by shift (whole-byte channels only).
int ByteOfShift(int shift) {
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    // Shifts count from the low end of the pixel value, which is stored last here: shift 16 is
    // byte 1 on a big-endian machine and byte 2 on a little-endian one.
    return 3 - shift / 8;
#else
    return shift / 8;
#endif
}

// x / 255 rounded down, exact for x up to 255 * 255, in 16-bit steps.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

// Per byte of a pixel: out = add + (in * keep) / 255, rounded down as SDL's blended fill does.
struct FillLanes {
    // Indexed by byte position in memory, not by channel. With add at most a and keep = 255 - a,
    // the sum cannot pass 255, so no loop has to clamp. A byte left at 0 and 0 is cleared.
    std::uint16_t add[4] = {0, 0, 0, 0};
    std::uint16_t keep[4] = {0, 0, 0, 0};
};

#if defined(FIREWORKS_AVX2_FILL)
// Eight pixels at a time where the processor has AVX2; the same arithmetic as below.
__attribute__((target("avx2"))) int FillRowWide(std::uint8_t* dst, int n, const FillLanes& lanes) {
    // The four weights are repeated for four pixels, as each unpacked half of the register holds
    // four pixels of 16-bit channels.
    std::uint16_t addLanes[16], keepLanes[16];
    for (int k = 0; k < 16; ++k) {
        addLanes[k] = lanes.add[k % 4];
        keepLanes[k] = lanes.keep[k % 4];
    }
    const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(addLanes));
    const __m256i keep = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keepLanes));
    const __m256i zero = _mm256_setzero_si256(), by255 = _mm256_set1_epi16(static_cast<short>(0x8081));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* p = reinterpret_cast<__m256i*>(dst + 4 * i);
        const __m256i d = _mm256_loadu_si256(p);
        // The largest product, 255 * 255 = 65025, fits an unsigned 16-bit lane, so the low half
        // loses nothing. Taking the high half of the product with 0x8081 shifts by 16, and the
        // further 7 make the 23 that divide by 255: 6350 becomes 24.
        const __m256i lo = _mm256_add_epi16(
            add, _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep), by255), 7));
        const __m256i hi = _mm256_add_epi16(
            add, _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep), by255), 7));
        _mm256_storeu_si256(p, _mm256_packus_epi16(lo, hi));  // unpack and pack both work within 128-bit halves
    }
    // The count is a multiple of eight; the caller finishes the other pixels.
    return i;
}

// FillRowWide is compiled for AVX2 whatever the build's own target, so it may run only after this
// check. The answer is kept because FillRow asks for it on every row.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Works through a row in falling widths: with AVX2 and SSE2, 15 pixels go as 8, then 4, then 3
// singly. Each pixel must be blended exactly once, since a second pass would apply the colour
// again.
void FillRow(std::uint8_t* dst, int n, const FillLanes& lanes) {
    int i = 0;
#if defined(FIREWORKS_AVX2_FILL)
    if (HasAvx2()) i = FillRowWide(dst, n, lanes);
    // Moves past the pixels already done and restarts the index, so the loops below count from the
    // new dst.
    dst += 4 * i;
    n -= i;
    i = 0;
#endif
#if defined(__SSE2__)
    auto repeat = [](const std::uint16_t* v) {
        return _mm_setr_epi16(static_cast<short>(v[0]), static_cast<short>(v[1]), static_cast<short>(v[2]),
                              static_cast<short>(v[3]), static_cast<short>(v[0]), static_cast<short>(v[1]),
                              static_cast<short>(v[2]), static_cast<short>(v[3]));
    };
    const __m128i add = repeat(lanes.add), keep = repeat(lanes.keep);
    const __m128i zero = _mm_setzero_si128(), by255 = _mm_set1_epi16(static_cast<short>(0x8081));
    // x / 255 rounded down is (x * 0x8081) >> 23 for every 16-bit x.
    auto blend = [&](__m128i d) {
        return _mm_add_epi16(add, _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(d, keep), by255), 7));
    };
    for (; i + 4 <= n; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(dst + 4 * i);
        const __m128i d = _mm_loadu_si128(p);
        _mm_storeu_si128(p, _mm_packus_epi16(blend(_mm_unpacklo_epi8(d, zero)), blend(_mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < n; ++i)
        for (int j = 0; j < 4; ++j) {
            std::uint8_t& d = dst[4 * i + j];
            // The product stays within 255 * 255, the range for which Div255 is exact.
            d = static_cast<std::uint8_t>(lanes.add[j] + Div255(d * unsigned{lanes.keep[j]}));
        }
}

// The blend of a colour at its alpha into pixels of this layout.
FillLanes LanesFor(const SDL_PixelFormat* f, SDL_Color color) {
    FillLanes lanes;
    const unsigned a = color.a;
    const std::uint8_t channel[3] = {color.r, color.g, color.b};
    const int shift[3] = {f->Rshift, f->Gshift, f->Bshift};
    int colourBytes = 0;
    for (int c = 0; c < 3; ++c) {
        const int byte = ByteOfShift(shift[c]);
        lanes.add[byte] = static_cast<std::uint16_t>(channel[c] * a / 255);
        lanes.keep[byte] = static_cast<std::uint16_t>(255 - a);
        colourBytes += byte;
    }
    // The fourth byte: an alpha channel is blended like a colour of full value; padding becomes 0.
    if (f->Amask) {
        const int byte = 6 - colourBytes;
        lanes.add[byte] = static_cast<std::uint16_t>(a);
        lanes.keep[byte] = static_cast<std::uint16_t>(255 - a);
    }
    return lanes;
}

// Label pixels (ARGB8888) over n target pixels of the same byte order, as SDL's per-pixel-alpha
// blit: transparent keeps, opaque copies, the rest weighs both sides in 1/256ths; the byte that
// holds no colour is kept. Returns how many it did (the rest is the caller's, one at a time).
int BlendSameOrder(std::uint8_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i fourth = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);  // each pixel's byte 3
    auto blend = [&](__m128i sp, __m128i dp) {
        // Copies each pixel's alpha, its fourth 16-bit lane, over all four lanes so that every
        // channel is weighted by it.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
        const __m128i mixed = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sp, a), 8),
                                            _mm_srli_epi16(_mm_mullo_epi16(dp, _mm_sub_epi16(full, a)), 8));
        // Both ends need a mask because the 1/256 weights lose a step: 255 * 255 >> 8 is 254, so
        // an opaque white would darken, and so would a target under a clear pixel. Adding fourth
        // to clear keeps the target's byte 3 whatever the alpha.
        const __m128i opaque = _mm_cmpeq_epi16(a, full), clear = _mm_or_si128(_mm_cmpeq_epi16(a, zero), fourth);
        const __m128i out = _mm_or_si128(_mm_and_si128(opaque, sp), _mm_andnot_si128(opaque, mixed));
        return _mm_or_si128(_mm_and_si128(clear, dp), _mm_andnot_si128(clear, out));
    };
    for (; i + 4 <= n; i += 4) {
        auto* p = reinterpret_cast<__m128i*>(dst + 4 * i);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), dv = _mm_loadu_si128(p);
        _mm_storeu_si128(p, _mm_packus_epi16(blend(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)),
                                             blend(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero))));
    }
#else
    (void)dst;
    (void)src;
    (void)n;
#endif
    return i;
}

// The target's pixels that may be drawn: the surface, within the clip rectangle when there is one.
bool DrawableArea(const SDL_Surface* target, const SDL_Rect* clip, SDL_Rect& area) {
    // False means there is nothing to draw, either because the surface is empty or because the
    // clip rectangle misses it. When true, area lies wholly inside the surface, and the row loops
    // rely on that for their pointer arithmetic.
    area = {0, 0, target->w, target->h};
    return clip ? SDL_IntersectRect(clip, &area, &area) == SDL_TRUE : !SDL_RectEmpty(&area);
}
}  // namespace

void LabelPixels::Clear() {
    width_ = height_ = 0;
    pixels_.clear();
    runs_.clear();
    rowStarts_.clear();
}

// Leaves the label empty on any failure, and Blit returns early for an empty label, before it
// would look up rowStarts_. The surface stays the caller's; only a converted copy is freed here.
void LabelPixels::Assign(SDL_Surface* surface) {
    Clear();
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    if (SDL_LockSurface(argb) == 0) {
        width_ = argb->w;
        height_ = argb->h;
        pixels_.resize(static_cast<std::size_t>(width_) * height_);
        // One more entry than there are rows, so that the last row also has an end. Rows with 2, 0
        // and 1 runs give 0, 2, 2, 3, and the row without ink has equal start and end.
        rowStarts_.reserve(static_cast<std::size_t>(height_) + 1);
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * argb->pitch);
            std::copy(row, row + width_, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_);
            rowStarts_.push_back(static_cast<int>(runs_.size()));
            for (int x = 0; x < width_;) {
                if ((row[x] >> 24) == 0) {
                    ++x;
                    continue;
                }
                const int begin = x;
                while (x < width_ && (row[x] >> 24) != 0) ++x;
                // x is now at the first clear pixel or at the row's end, so the run is half-open.
                // Alphas 0, 9, 255, 0 give the run [1, 3).
                runs_.push_back({y, begin, x});
            }
        }
        rowStarts_.push_back(static_cast<int>(runs_.size()));
        SDL_UnlockSurface(argb);
    }
    if (argb != surface) SDL_FreeSurface(argb);
}

bool InterfacePainter::Supports(const SDL_Surface* target) {
    // Fill and Blit go through target->pixels without locking, so a surface that needs a lock is
    // refused.
    if (!target || !target->pixels || SDL_MUSTLOCK(target)) return false;
    const SDL_PixelFormat* f = target->format;
    if (!f || f->BytesPerPixel != 4) return false;
    // A loss of 0 means the channel has its full 8 bits; the shift tests then make sure that it
    // fills one whole byte, as ByteOfShift expects.
    if (f->Rloss != 0 || f->Gloss != 0 || f->Bloss != 0) return false;
    if (f->Amask && (f->Aloss != 0 || f->Ashift % 8 != 0)) return false;
    return f->Rshift % 8 == 0 && f->Gshift % 8 == 0 && f->Bshift % 8 == 0;
}

void InterfacePainter::Fill(SDL_Surface* target, const SDL_FRect& box, const SDL_Rect* clip, SDL_Color color) {
    if (!Supports(target) || color.a == 0) return;
    // Placed as SDL's software renderer places a float rectangle: truncated, at least a pixel.
    SDL_Rect rect{static_cast<int>(box.x), static_cast<int>(box.y), std::max(static_cast<int>(box.w), 1),
                  std::max(static_cast<int>(box.h), 1)};
    SDL_Rect area;
    if (!DrawableArea(target, clip, area) || !SDL_IntersectRect(&rect, &area, &rect)) return;
    const SDL_PixelFormat* f = target->format;
    if (color.a == 255) {
        SDL_FillRect(target, &rect, SDL_MapRGBA(f, color.r, color.g, color.b, 255));
        return;
    }
    const FillLanes lanes = LanesFor(f, color);
    auto* pixels = static_cast<std::uint8_t*>(target->pixels);
    for (int y = rect.y; y < rect.y + rect.h; ++y)
        FillRow(pixels + static_cast<std::ptrdiff_t>(y) * target->pitch + 4 * rect.x, rect.w, lanes);
}

namespace {
// Adds what one straight edge of a shape gives to the cells of the rows and columns of area:
// per row, the part of the edge in each column adds its height there, split between that
// pixel and the next one to the right by where it crosses (so that, summed from the left, each
// pixel gets the share of its area right of the edge). Columns left of the area add all they
// have to its first pixel; columns right of it cannot change it and are left out.
void AddEdge(std::vector<ShapeScratch::Cell>& cells, SDL_FPoint p, SDL_FPoint q, const SDL_Rect& area) {
    if (p.y == q.y) return;
    const float sign = q.y > p.y ? 1.0f : -1.0f;
    if (q.y < p.y) std::swap(p, q);
    const float dxdy = (q.x - p.x) / (q.y - p.y);
    const int left = area.x, right = area.x + area.w;
    const int firstRow = std::max(static_cast<int>(std::floor(p.y)), area.y);
    const int endRow = std::min(static_cast<int>(std::ceil(q.y)), area.y + area.h);
    auto add = [&](int y, int x, float value) {
        if (x < right) cells.push_back({y, std::max(x, left - 1), value});
    };
    for (int row = firstRow; row < endRow; ++row) {
        const float y0 = std::max(p.y, static_cast<float>(row)), y1 = std::min(q.y, static_cast<float>(row + 1));
        if (!(y1 > y0)) continue;
        const float xa = p.x + (y0 - p.y) * dxdy, xb = p.x + (y1 - p.y) * dxdy;
        const float height = (y1 - y0) * sign;
        float lo = std::min(xa, xb), hi = std::max(xa, xb);
        const float span = hi - lo;
        // The part left of the area, all at once; the part right of it is dropped.
        const float fl = static_cast<float>(left), fr = static_cast<float>(right);
        if (hi <= fl || span <= 0) {
            if (hi <= fl || lo < fr) {
                const int column = static_cast<int>(std::floor(lo));
                const float m = (lo + hi) * 0.5f - static_cast<float>(column);
                add(row, column, height * (1 - m));
                add(row, column + 1, height * m);
            }
            continue;
        }
        if (lo >= fr) continue;
        if (lo < fl) {
            add(row, left - 1, height * (fl - lo) / span);
            lo = fl;
        }
        hi = std::min(hi, fr);
        for (int column = static_cast<int>(std::floor(lo)); static_cast<float>(column) < hi; ++column) {
            const float c0 = std::max(lo, static_cast<float>(column)), c1 = std::min(hi, static_cast<float>(column + 1));
            if (!(c1 > c0)) continue;
            const float part = height * (c1 - c0) / span;
            const float m = (c0 + c1) * 0.5f - static_cast<float>(column);
            add(row, column, part * (1 - m));
            add(row, column + 1, part * m);
        }
    }
}
}  // namespace

void InterfacePainter::FillShape(SDL_Surface* target, const ShapePath& shape, const SDL_Rect* clip, SDL_Color color,
                                 ShapeScratch& scratch) {
    if (!Supports(target) || color.a == 0 || shape.empty()) return;
    for (const SDL_FPoint& p : shape.points())
        if (!(std::isfinite(p.x) && std::isfinite(p.y)) || std::abs(p.x) > 1e7f || std::abs(p.y) > 1e7f) return;
    const SDL_FRect b = shape.bounds();
    const int bx = static_cast<int>(std::floor(b.x)), by = static_cast<int>(std::floor(b.y));
    SDL_Rect rect{bx, by, static_cast<int>(std::ceil(b.x + b.w)) - bx, static_cast<int>(std::ceil(b.y + b.h)) - by};
    SDL_Rect area;
    if (!DrawableArea(target, clip, area) || !SDL_IntersectRect(&rect, &area, &area)) return;

    std::vector<ShapeScratch::Cell>& cells = scratch.cells_;
    cells.clear();
    const std::vector<SDL_FPoint>& points = shape.points();
    for (int c = 0; c < shape.contours(); ++c) {
        const int first = shape.start(c), end = shape.start(c + 1);
        for (int i = first; i < end; ++i)
            AddEdge(cells, points[static_cast<std::size_t>(i)], points[static_cast<std::size_t>(i + 1 < end ? i + 1 : first)],
                    area);
    }
    // Rows in order (counted, then placed), each row's cells from the left.
    std::vector<int>& starts = scratch.rowStarts_;
    starts.assign(static_cast<std::size_t>(area.h) + 1, 0);
    for (const ShapeScratch::Cell& cell : cells) ++starts[static_cast<std::size_t>(cell.y - area.y) + 1];
    for (int r = 0; r < area.h; ++r) starts[static_cast<std::size_t>(r) + 1] += starts[static_cast<std::size_t>(r)];
    std::vector<ShapeScratch::Cell>& sorted = scratch.sorted_;
    sorted.resize(cells.size());
    for (const ShapeScratch::Cell& cell : cells) sorted[static_cast<std::size_t>(starts[static_cast<std::size_t>(cell.y - area.y)]++)] = cell;
    // The counts moved each start to the next row's; one step back gives them again.
    for (int r = area.h; r > 0; --r) starts[static_cast<std::size_t>(r)] = starts[static_cast<std::size_t>(r) - 1];
    starts[0] = 0;

    const SDL_PixelFormat* f = target->format;
    const FillLanes whole = LanesFor(f, color);
    const Uint32 opaque = SDL_MapRGBA(f, color.r, color.g, color.b, 255);
    auto* pixels = static_cast<std::uint8_t*>(target->pixels);
    const int right = area.x + area.w;
    for (int r = 0; r < area.h; ++r) {
        auto begin = sorted.begin() + starts[static_cast<std::size_t>(r)];
        const auto end = sorted.begin() + starts[static_cast<std::size_t>(r) + 1];
        if (begin == end) continue;
        std::sort(begin, end, [](const ShapeScratch::Cell& one, const ShapeScratch::Cell& other) { return one.x < other.x; });
        std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(area.y + r) * target->pitch;
        // Pixels x0 up to x1 all covered by the same share.
        auto span = [&](int x0, int x1, float cover) {
            const int share = static_cast<int>(std::min(std::abs(cover), 1.0f) * 255.0f + 0.5f);
            if (share == 0 || x1 <= x0) return;
            if (share == 255 && color.a == 255) {
                std::fill(reinterpret_cast<Uint32*>(line) + x0, reinterpret_cast<Uint32*>(line) + x1, opaque);
                return;
            }
            SDL_Color partial = color;
            partial.a = static_cast<Uint8>((color.a * share + 127) / 255);
            if (partial.a == 0) return;
            FillRow(line + 4 * x0, x1 - x0, share == 255 ? whole : LanesFor(f, partial));
        };
        float cover = 0;
        int x = area.x;
        while (begin != end) {
            const int column = begin->x;
            if (column > x) {
                span(x, column, cover);
                x = column;
            }
            for (; begin != end && begin->x == column; ++begin) cover += begin->value;
        }
        span(x, right, cover);
    }
}

void InterfacePainter::Blit(SDL_Surface* target, const LabelPixels& label, float x, float y, Uint8 alphaMod,
                            const SDL_Rect* clip) {
    if (!Supports(target) || label.empty() || alphaMod == 0) return;
    const int left = static_cast<int>(x), top = static_cast<int>(y);
    SDL_Rect area, rect{left, top, label.width(), label.height()};
    // After this, rect holds only rows that exist in both label and target, so row - top is a
    // valid label row even when top is negative.
    if (!DrawableArea(target, clip, area) || !SDL_IntersectRect(&rect, &area, &rect)) return;
    const SDL_PixelFormat* f = target->format;
    const int rByte = ByteOfShift(f->Rshift), gByte = ByteOfShift(f->Gshift), bByte = ByteOfShift(f->Bshift);
    const unsigned m = alphaMod;
    auto* pixels = static_cast<std::uint8_t*>(target->pixels);
    const std::vector<LabelPixels::Run>& runs = label.runs();
    // The label's own byte order (blue, green, red in bytes 0 to 2) takes four pixels at a time.
    const bool sameOrder = m == 255 && rByte == ByteOfShift(16) && gByte == ByteOfShift(8) && bByte == ByteOfShift(0);
    for (int row = rect.y; row < rect.y + rect.h; ++row) {
        const int ly = row - top;
        std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(row) * target->pitch;
        for (int r = label.rowStart(ly); r < label.rowStart(ly + 1); ++r) {
            // Runs are in label pixels and are shifted by left, then cut to rect. With left = -3
            // and rect.x = 0, the run [1, 8) becomes [0, 5) and reads the label from x = 3.
            int begin = std::max(runs[r].x0 + left, rect.x);
            const int end = std::min(runs[r].x1 + left, rect.x + rect.w);
            // A run that lies outside rect ends up with begin at or past end; the test keeps At
            // from being asked for a pixel there. Advancing begin leaves at most three pixels to
            // the loop below with SSE2, or the whole run without it.
            if (sameOrder && begin < end) begin += BlendSameOrder(line + 4 * begin, &label.At(begin - left, ly), end - begin);
            for (int px = begin; px < end; ++px) {
                const std::uint32_t s = label.At(px - left, ly);
                const unsigned sr = (s >> 16) & 0xFFu, sg = (s >> 8) & 0xFFu, sb = s & 0xFFu, sa = s >> 24;
                std::uint8_t* d = line + 4 * px;
                if (m == 255) {
                    // SDL's per-pixel-alpha blit: opaque copies, the rest weighs both sides in 1/256ths.
                    if (sa == 255) {
                        d[rByte] = static_cast<std::uint8_t>(sr);
                        d[gByte] = static_cast<std::uint8_t>(sg);
                        d[bByte] = static_cast<std::uint8_t>(sb);
                    } else {
                        // Each product is cut separately, so white at alpha 254 over white gives
                        // 253 + 0 = 253.
                        const unsigned keep = 255 - sa;
                        d[rByte] = static_cast<std::uint8_t>(((sr * sa) >> 8) + ((d[rByte] * keep) >> 8));
                        d[gByte] = static_cast<std::uint8_t>(((sg * sa) >> 8) + ((d[gByte] * keep) >> 8));
                        d[bByte] = static_cast<std::uint8_t>(((sb * sa) >> 8) + ((d[bByte] * keep) >> 8));
                    }
                } else {
                    // SDL's blit with an alpha modulation: in 1/255ths, rounded down at each step.
                    const unsigned a = sa * m / 255, keep = 255 - a;
                    // With sa = 200 and m = 128, a is 100 and keep 155; a label value of 255 over
                    // 40 gives 100 + 24 = 124. As a + keep is 255, the sum fits a byte.
                    d[rByte] = static_cast<std::uint8_t>(sr * a / 255 + keep * d[rByte] / 255);
                    d[gByte] = static_cast<std::uint8_t>(sg * a / 255 + keep * d[gByte] / 255);
                    d[bByte] = static_cast<std::uint8_t>(sb * a / 255 + keep * d[bByte] / 255);
                }
            }
        }
    }
}

}  // namespace sdlbackend
