// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/GlowSprite.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace sdlbackend {
namespace {
// Shapes chosen by eye on a night sky: a wide halo with long soft tails (as a bright light
// blooms in the eye) and a tight core that burns towards white.
constexpr float kHaloWidth = 0.45f;
constexpr float kHaloWeight = 1.0f;
constexpr float kCoreRadius = 0.16f;
constexpr float kCoreWeight = 0.7f;

// Mean of f over a texel, so the core of a sprite a few pixels wide is not missed.
template <class F>
float Sample(F f, int size, int x, int y) {
    const int sub = size < 16 ? 4 : 2;
    const float half = static_cast<float>(size) * 0.5f;
    float sum = 0;
    for (int sy = 0; sy < sub; ++sy)
        for (int sx = 0; sx < sub; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(sub);
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(sub);
            const float dx = (px - half) / half, dy = (py - half) / half;
            sum += f(std::sqrt(dx * dx + dy * dy));
        }
    return sum / static_cast<float>(sub * sub);
}

GlowSprite::Span LitSpan(const std::uint32_t* row, int size) {
    int begin = 0, end = size;
    while (begin < end && row[begin] == 0) ++begin;
    while (end > begin && row[end - 1] == 0) --end;
    return begin < end ? GlowSprite::Span{begin, end} : GlowSprite::Span{};
}

std::uint32_t Replicated(float intensity) {
    const auto v = static_cast<std::uint32_t>(std::lround(std::clamp(intensity, 0.0f, 1.0f) * 255.0f));
    return v * 0x01010101u;
}
}  // namespace

float GlowSprite::Halo(float r) {
    if (!(r < 1.0f)) return 0;
    const float q = r / kHaloWidth;
    static const float edge = 1 / (1 + 1 / (kHaloWidth * kHaloWidth));
    // Bloom-like tails, brought smoothly to zero at the edge of the square.
    const float bloom = (1 / (1 + q * q) - edge) / (1 - edge);
    const float window = 1 - r * r;
    return kHaloWeight * bloom * window;
}

float GlowSprite::Core(float r) {
    if (!(r < 1.0f)) return 0;
    const float q = r / kCoreRadius;
    return kCoreWeight * std::exp(-q * q);
}

GlowSprite::GlowSprite(int sizePixels) : size_(std::max(1, sizePixels)), stride_((size_ + 3) / 4 * 4) {
    const auto texels = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(size_);
    halo_.resize(texels);  // the padding stays dark
    core_.resize(texels);
    // The glow is the same in all four quarters: one is computed, the others are its mirrors
    // (the sprites are made before the first frame, and the largest take most of that time).
    const int quarter = (size_ + 1) / 2;
    for (int y = 0; y < quarter; ++y)
        for (int x = 0; x < quarter; ++x) {
            const std::uint32_t halo = Replicated(Sample(Halo, size_, x, y));
            const std::uint32_t core = Replicated(Sample(Core, size_, x, y));
            for (const int ty : {y, size_ - 1 - y})
                for (const int tx : {x, size_ - 1 - x}) {
                    const auto i = static_cast<std::size_t>(ty) * stride_ + tx;
                    halo_[i] = halo;
                    core_[i] = core;
                }
        }
    haloSpans_.resize(static_cast<std::size_t>(size_));
    coreSpans_.resize(static_cast<std::size_t>(size_));
    for (int y = 0; y < size_; ++y) {
        haloSpans_[y] = LitSpan(HaloRow(y), size_);
        coreSpans_[y] = LitSpan(CoreRow(y), size_);
    }
}

SDL_Surface* GlowSprite::CreateAtlas(int regionPixels, int whitePixels) {
    const int n = std::max(2, regionPixels), white = std::max(0, whitePixels);
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 2 * n + white, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!atlas) return nullptr;
    SDL_LockSurface(atlas);
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(atlas->pixels) + static_cast<std::ptrdiff_t>(y) * atlas->pitch;
        for (int x = 0; x < 2 * n + white; ++x) {
            const bool core = x >= n;
            const float value = x >= 2 * n ? 1.0f : core ? Sample(Core, n, x - n, y) : Sample(Halo, n, x, y);
            std::uint8_t* p = row + 4 * x;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        }
    }
    SDL_UnlockSurface(atlas);
    return atlas;
}

}  // namespace sdlbackend
