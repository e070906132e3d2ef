// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Adds glow sprites straight into a 32-bit surface on the CPU: the software path, for
// machines without a GPU, where SDL's generic textured triangles are too slow for a storm.
//
// Each spark is one pre-scaled sprite (a few dozen pixel sizes, made on first use and kept),
// placed at the nearest whole pixel, clipped at the edges and added per channel with
// saturation: the halo weighted by the spark's colour, the core by its core colour, both
// already multiplied by the spark's alpha.
//
// A streak is one stroke (DrawStroke): from its head to its tail it narrows and fades, and
// across it its light falls from the centre line to nothing at its edge, so every row it
// crosses gets one span of smooth, anti-aliased light, its texels computed four at a time and
// added as they are made. Its colour runs from hot (halo plus
// core colour) at the head to the halo colour at kStrokeHotEnd of its length, then to nothing.
//
// Draw only queues; End adds the queued sparks band by band (a few dozen rows of the target
// at a time), so the pixels being added to stay in the CPU's cache instead of being fetched
// from memory for every spark. The bands are shared out over a pool of threads (WorkerPool),
// each band drawn whole by one of them: bands never share a pixel, and a pixel's light does
// not depend on the band or the order it is added in (saturating adds of light), so the
// picture is the same byte for byte with any number of threads.
// Drawing allocates nothing once the queue has grown to the largest frame and every sprite
// size in use has been made.
//
// Use: Begin(surface) once per frame (locks it when SDL needs that), Draw per spark, End.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "backend/sdl/GlowSprite.h"
#include "backend/sdl/WorkerPool.h"

struct SDL_Surface;
struct SDL_PixelFormat;

namespace sdlbackend {

struct GlowColor {
    float r = 0, g = 0, b = 0;  // 0..1, alpha already applied
};

// A spark centred at (x, y) in target pixels, y down, size pixels across (GlowCompositor::Draw).
struct GlowSpark {
    float x = 0, y = 0, size = 0;
    GlowColor halo, core;
};

// How a stroke's colour runs along it (0 head, 1 tail), on both drawing paths: the core colour
// fades from the head to nothing at kStrokeHotEnd; the halo colour from the head to
// kStrokeHaloAtHotEnd of it there and to nothing at the tail.
inline constexpr float kStrokeHotEnd = 0.35f;
inline constexpr float kStrokeHaloAtHotEnd = 0.55f;
// Narrower than this a stroke is drawn this wide with its light scaled down, so a hair-thin
// one still covers whole pixels smoothly instead of flickering between them.
inline constexpr float kStrokeMinHalfWidth = 1.0f;

class GlowCompositor {
public:
    static constexpr int kMinSizePixels = 2;
    static constexpr int kMaxSizePixels = 256;

    // Bands go to pool, or to WorkerPool::Shared() when none is given.
    explicit GlowCompositor(WorkerPool* pool = nullptr);
    ~GlowCompositor();
    GlowCompositor(const GlowCompositor&) = delete;
    GlowCompositor& operator=(const GlowCompositor&) = delete;

    // True for 32-bit pixels with 8-bit colour channels in whole bytes (any order).
    static bool Supports(const SDL_PixelFormat* format);

    // Starts drawing into target; false (and nothing drawn) when its format is not supported.
    bool Begin(SDL_Surface* target);
    // A spark centred at (x, y) in target pixels, y down, sizePixels across. Sparks smaller
    // than kMinSizePixels are drawn at that size with their light scaled down by area;
    // larger than kMaxSizePixels at that size.
    void Draw(float x, float y, float sizePixels, GlowColor halo, GlowColor core) {
        const GlowSpark spark{x, y, sizePixels, halo, core};
        Draw(&spark, 1);
    }
    // The same for many at once: a hundred thousand sparks a frame feel a call each.
    void Draw(const GlowSpark* sparks, std::size_t count);
    // A stroke from (hx, hy) to (tx, ty), headHalfWidth wide on each side of its centre line at
    // the head and tailHalfWidth at the tail. Strokes that are off the target draw nothing.
    void DrawStroke(float hx, float hy, float tx, float ty, float headHalfWidth, float tailHalfWidth, GlowColor halo,
                    GlowColor core);
    // Adds everything queued since Begin and releases the target.
    void End();

    // Makes the sprites of every size now, so that no later frame allocates.
    void Warm();
    // Off: glows and strokes are added four texels at a time (SSE2), as in the page, even where
    // the processor could take eight (AVX2); on by default where it can.
    void SetWide(bool on);
    // The sprite size a spark of this many pixels is drawn at.
    static int BucketSize(float sizePixels);

    // One queued spark: its weights per pixel byte (halo then core, stored as one 128-bit
    // value), its sprite's top-left pixel, its sprite.
    struct Placed {
        std::uint16_t halo[4] = {0, 0, 0, 0};
        std::uint16_t core[4] = {0, 0, 0, 0};
        int x0 = 0, y0 = 0;
        int bucket = 0;
    };

    // One queued stroke, with what its rows need worked out once: along it t (0 head, 1 tail)
    // and across it d (pixels from the centre line) are linear in x along a row and in y down
    // the rows, and so is every bound of a row's span.
    struct Stroke {
        int y0 = 0, y1 = 0;  // the rows it may light, [y0, y1]
        // t and d at the centre of pixel 0 of row y: t0 + py * tY with py = y + 0.5 - hy; per pixel tdx, ddx.
        float hy = 0, tX0 = 0, dX0 = 0, tY = 0, dY = 0, tdx = 0, ddx = 0;
        float hw0 = 0, dhw = 0;  // the half-width at t: hw0 + dhw * t
        // x at which a bound of the span is crossed in row y, x = a + b * y: its left ends (the
        // span starts past the last of them) and its right ends; unused ones lie at the target's
        // edges. A row is dark where a gate, a + b * y, is above zero.
        struct Line {
            double a = 0, b = 0;
        };
        Line lower[3], upper[3], gate[4];
        int gates = 0;
        std::uint16_t halo[4] = {0, 0, 0, 0};
        std::uint16_t core[4] = {0, 0, 0, 0};
    };

private:
    const GlowSprite& Sprite(int bucket) {
        if (!sprites_[bucket]) Make(bucket);
        return *sprites_[bucket];
    }
    void Composite();
    void Queue(const Placed& spark);
    void ClearQueues();
    void BlitRows(const Placed& spark, int rowBegin, int rowEnd);
    void StrokeRows(const Stroke& stroke, int rowBegin, int rowEnd);
    WorkerPool& Pool();

    // Per sprite row, its lit texels as whole groups of four within the stored row (the first
    // at texel begin) and the groups the core lights, [coreFrom, coreTo): a sprite that lies
    // inside the target's width is added by these alone.
    struct RowPlan {
        std::uint8_t begin = 0, groups = 0, coreFrom = 0, coreTo = 0;
    };
    void Make(int bucket);

    // What adding a sprite reads, in one place: its rows, their plan and its sizes.
    struct SpriteView {
        const std::uint32_t* halo = nullptr;
        const std::uint32_t* core = nullptr;
        const RowPlan* plan = nullptr;
        int size = 0, stride = 0;
    };

    static constexpr int kBuckets = 47;
    std::array<std::unique_ptr<GlowSprite>, kBuckets> sprites_;
    std::array<std::vector<RowPlan>, kBuckets> plans_;
    std::array<SpriteView, kBuckets> views_{};
    WorkerPool* pool_ = nullptr;
    bool wide_ = false;
    SDL_Surface* target_ = nullptr;
    bool locked_ = false;
    int width_ = 0, height_ = 0, pitch_ = 0;
    std::uint8_t* pixels_ = nullptr;
    // Which byte of a pixel holds red, green and blue (-1: none), and as masks of 32-bit lanes
    // (all ones in that byte's lane), which put a colour's channels in their bytes' order.
    int byteOf_[3] = {-1, -1, -1};
    alignas(16) std::uint32_t laneMask_[3][4] = {};
    // Sparks are queued straight into the bands of rows they reach (a power of two rows each),
    // so compositing reads each band's sparks in order with no sorting pass: those inside the
    // target's width apart from those a side cuts, which alone need clipping.
    struct Glows {
        std::vector<Placed> placed;  // those before next are this frame's
        Placed* next = nullptr;
        Placed* end = nullptr;  // of placed
        std::size_t size() const { return placed.empty() ? 0 : static_cast<std::size_t>(next - placed.data()); }
        void Clear() { end = (next = placed.data()) + placed.size(); }
        // By hand: a hundred thousand sparks a frame felt vector::push_back's call.
        void Add(const Placed& p) {
            if (next == end) Grow();
            *next++ = p;
        }
        void Grow();
    };
    struct Band {
        Glows inside, cut;
        std::vector<int> strokes;  // indices into strokes_
    };
    std::vector<Band> bands_;  // the first bandCount_ are this frame's
    int bandCount_ = 0, bandShift_ = 0;
    std::size_t glowsQueued_ = 0;
    std::vector<Stroke> strokes_;
};

}  // namespace sdlbackend
