// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SkyImage.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Backdrop.h"
#include "engine/base/Log.h"

namespace sdlbackend {
namespace {
// An ordered dither of half a level hides the bands an 8-bit dark gradient would show.
constexpr float kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The cast cuts off the fraction, so the dither acts as a threshold for stepping up one level. At
// value * 255 = 20.25, the 4 of 16 matrix cells whose dither is 0.75 or more give 21 and the rest
// 20, which averages 20.25. The clamp comes first because converting an out-of-range float to an
// 8-bit integer is undefined.
std::uint8_t Level(float value, float dither) {
    return static_cast<std::uint8_t>(std::clamp(value * 255.0f + dither, 0.0f, 255.0f));
}

// A row holds one colour dithered four ways, so its four pixels are worked out once and
// repeated: the sky is painted at start-up, before the first frame.
void PaintGradient(const engine::Backdrop& backdrop, SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        // ColorAt is asked at the row's centre, with 1 at the top: in a surface 4 rows high, row 0
        // asks for 0.875 and row 3 for 0.125.
        const engine::Color c = backdrop.ColorAt(1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(s->h));
        std::uint32_t pattern[4];
        for (int i = 0; i < 4; ++i) {
            const float d = (kBayer4[y & 3][i] + 0.5f) / 16.0f;
            pattern[i] = 0xFF000000u | (static_cast<std::uint32_t>(Level(c.r, d)) << 16) |
                         (static_cast<std::uint32_t>(Level(c.g, d)) << 8) | Level(c.b, d);
        }
        // The pitch is in bytes and may exceed w * 4, so rows are stepped in bytes before the cast
        // to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] = pattern[x & 3];
    }
}

// Adds a round Gaussian spot to the pixels already there, so the gradient must be painted first;
// overlapping stars add up.
void AddStar(SDL_Surface* s, const engine::BackdropStar& star) {
    const float cx = star.viewport.x * static_cast<float>(s->w);
    const float cy = (1.0f - star.viewport.y) * static_cast<float>(s->h);
    // The lower limit keeps a tiny star from vanishing between pixel centres, and keeps the
    // divisions by r away from zero.
    const float r = std::max(0.35f, star.radiusPixels);
    // At 2.5 radii the falloff is exp(-6.25), about 0.0019, just under the 1/512 cut-off below, so
    // at brightness 1 the box cuts off nothing visible.
    const float reach = 2.5f * r + 1;
    const int x0 = std::max(0, static_cast<int>(cx - reach)), x1 = std::min(s->w - 1, static_cast<int>(cx + reach));
    const int y0 = std::max(0, static_cast<int>(cy - reach)), y1 = std::min(s->h - 1, static_cast<int>(cy + reach));
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = x0; x <= x1; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / r, dy = (static_cast<float>(y) + 0.5f - cy) / r;
            const float light = star.brightness * std::exp(-(dx * dx + dy * dy));
            // 1/512 of full light is just under half a level, which would round to nothing for a
            // tint of up to 1.
            if (light < 1.0f / 512) continue;
            const std::uint32_t p = row[x];
            auto add = [light](std::uint32_t channel, float tint) {
                // The cap at 255 also keeps a bright sum from carrying into the neighbouring
                // channel when the pixel is packed.
                return std::min<std::uint32_t>(255, channel + static_cast<std::uint32_t>(light * tint * 255.0f + 0.5f));
            };
            row[x] = 0xFF000000u | (add((p >> 16) & 0xFF, star.tint.r) << 16) | (add((p >> 8) & 0xFF, star.tint.g) << 8) |
                     add(p & 0xFF, star.tint.b);
        }
    }
}
}  // namespace

SkyImage::SkyImage() = default;
SkyImage::~SkyImage() { Release(); }

// Must run before the renderer is destroyed: SDL_DestroyRenderer frees its textures itself, which
// would leave texture_ dangling. The surface stays, so Texture can make another for a new
// renderer.
void SkyImage::ReleaseTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureOwner_ = nullptr;
}

void SkyImage::Release() {
    ReleaseTexture();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

// Both formats keep red, green and blue at the same bit positions, which PaintGradient and AddStar
// write directly.
bool SkyImage::Paints(std::uint32_t pixelFormat) {
    return pixelFormat == SDL_PIXELFORMAT_ARGB8888 || pixelFormat == SDL_PIXELFORMAT_RGB888;
}

void SkyImage::Paint(const engine::Backdrop& backdrop, SDL_Surface* argb) {
    if (!argb || !Paints(argb->format->format)) return;
    SDL_LockSurface(argb);
    PaintGradient(backdrop, argb);
    for (const auto& star : backdrop.Stars(argb->w, argb->h)) AddStar(argb, star);
    SDL_UnlockSurface(argb);
}

bool SkyImage::Update(const engine::Backdrop& backdrop, int widthPixels, int heightPixels, std::uint32_t pixelFormat) {
    const Key key{std::max(1, widthPixels), std::max(1, heightPixels), pixelFormat, backdrop.topColor,
                  backdrop.bottomColor, backdrop.starDensity, backdrop.starBrightness, backdrop.starSeed};
    // The surface is checked as well as the key: after a failure the key already matches, but
    // there is no image, so the next call tries again.
    if (surface_ && key == key_) return true;
    // Drops the texture along with the surface; otherwise Texture would go on returning the old
    // picture.
    Release();
    key_ = key;
    // Painted in the target's own format where it can be (a window's or the screenshots'
    // RGB888 is ARGB8888 with its alpha unused): no second image and copy at start-up.
    const bool direct = Paints(pixelFormat);
    SDL_Surface* painted = SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32,
                                                          direct ? pixelFormat : Uint32{SDL_PIXELFORMAT_ARGB8888});
    if (painted) {
        Paint(backdrop, painted);
        // With an unknown format there is nothing to convert to, so the ARGB8888 image is kept as
        // it is.
        if (direct || pixelFormat == SDL_PIXELFORMAT_UNKNOWN) {
            surface_ = painted;
        } else {
            surface_ = SDL_ConvertSurfaceFormat(painted, pixelFormat, 0);
            SDL_FreeSurface(painted);
        }
    }
    if (!surface_) {
        // The flag is never cleared, so later failures of this object stay silent even after a
        // success in between.
        if (!failed_) engine::Log::Warning(std::string("the night sky could not be painted: ") + SDL_GetError());
        failed_ = true;
        return false;
    }
    // SDL gives surfaces with an alpha channel blending by default; the sky is opaque and is meant
    // to be copied outright.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    return true;
}

SDL_Texture* SkyImage::Texture(SDL_Renderer* renderer) {
    if (!surface_ || !renderer) return nullptr;
    // A texture belongs to the renderer that made it, so a different renderer gets its own.
    if (texture_ && textureOwner_ == renderer) return texture_;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    textureOwner_ = texture_ ? renderer : nullptr;
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return texture_;
}

}  // namespace sdlbackend
