// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU compositor's light, pixel by pixel, against what it is meant to add: a glow its
// sprite's texels times its weights, wherever it lies (inside, against and across each edge,
// over bands); a stroke its light profile along and across it, at the storm's sizes and slopes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backend/sdl/GlowCompositor.h"
#include "backend/sdl/GlowSprite.h"
#include "backend/sdl/WorkerPool.h"

namespace {
using sdlbackend::GlowColor;
using sdlbackend::GlowCompositor;

// Rows enough for the largest sprite and more than one band.
constexpr int kWidth = 300, kHeight = 280;

int WeightOf(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 256.0f + 0.5f); }

class Canvas {
public:
    Canvas() : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888)) {}
    ~Canvas() { SDL_FreeSurface(surface_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    SDL_Surface* surface() const { return surface_; }
    // Channel c (0 red, 1 green, 2 blue) of pixel (x, y).
    int At(int x, int y, int c) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + 4 * x, 4);
        Uint8 rgb[3];
        SDL_GetRGB(pixel, surface_->format, &rgb[0], &rgb[1], &rgb[2]);
        return rgb[c];
    }

private:
    SDL_Surface* surface_;
};

constexpr GlowColor kHalo{0.5f, 0.25f, 1.0f}, kCore{1.0f, 0.75f, 0.125f};
}  // namespace

TEST(GlowCompositor, AGlowAddsItsSpritesTexelsTimesItsWeightsInsideAndAcrossEveryEdge) {
    sdlbackend::WorkerPool pool(2);
    const float halo[3] = {kHalo.r, kHalo.g, kHalo.b}, core[3] = {kCore.r, kCore.g, kCore.b};
    for (const int size : {2, 3, 5, 7, 8, 13, 16, 18, 24, 32, 44, 64, 128, 256}) {
        const sdlbackend::GlowSprite sprite(size);
        ASSERT_EQ(GlowCompositor::BucketSize(static_cast<float>(size)), size);
        struct Place {
            const char* name;
            int x0, y0;
        };
        // Right against the right edge a sprite whose rows are padded past its size cannot be
        // added in whole groups of four; across an edge it is cut.
        const Place places[] = {{"inside", 20, 10},
                                {"against the right edge", kWidth - size, kHeight - size},
                                {"across the left edge", -size / 3, 5},
                                {"across the right edge", kWidth - size + size / 3 + 1, 3},
                                {"across the top", 7, -size / 2},
                                {"across the bottom", 11, kHeight - size / 2}};
        for (const bool wide : {true, false}) {
            for (const Place& place : places) {
                SCOPED_TRACE(std::to_string(size) + " px " + place.name + (wide ? "" : ", four at a time"));
                Canvas canvas;
                GlowCompositor compositor(&pool);
                compositor.SetWide(wide);
                ASSERT_TRUE(compositor.Begin(canvas.surface()));
                const float half = static_cast<float>(size) / 2;
                compositor.Draw(static_cast<float>(place.x0) + half, static_cast<float>(place.y0) + half,
                                static_cast<float>(size), kHalo, kCore);
                compositor.End();
                int wrong = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const int sx = x - place.x0, sy = y - place.y0;
                        const bool in = sx >= 0 && sx < size && sy >= 0 && sy < size;
                        const int h = in ? static_cast<int>(sprite.HaloRow(sy)[sx] & 0xFF) : 0;
                        const int k = in ? static_cast<int>(sprite.CoreRow(sy)[sx] & 0xFF) : 0;
                        for (int c = 0; c < 3; ++c) {
                            const int expected =
                                std::min(255, std::min(65535, h * WeightOf(halo[c]) + k * WeightOf(core[c])) >> 8);
                            if (canvas.At(x, y, c) != expected && ++wrong <= 3)
                                ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                              << canvas.At(x, y, c) << ", expected " << expected;
                        }
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// The light a stroke is meant to add at a pixel's centre, 0..255 per channel before the
// weights: across it falling from the centre line to nothing at its edge, along it the halo
// from full to kStrokeHaloAtHotEnd at kStrokeHotEnd and to nothing at the tail, the core from
// full to nothing at kStrokeHotEnd.
TEST(GlowCompositor, AStrokeAddsItsLightProfileAtEveryPixelAtTheStormsSizesAndSlopes) {
    sdlbackend::WorkerPool pool(2);
    struct Case {
        const char* name;
        float hx, hy, tx, ty, hw0, hw1;
    };
    // A storm's streak: 2.5 to 4 pixels wide at the head, a pixel at the tail, 10 to 180 long.
    const Case cases[] = {
        {"falling", 150, 40, 150, 200, 3.5f, 1},
        {"rising to the left", 200, 250, 120, 30, 3, 1},
        {"level, head to the right", 260, 100, 60, 100, 4, 1},
        {"nearly level", 30, 150.3f, 270, 149.6f, 2.5f, 1},
        {"diagonal", 40, 40, 240, 240, 3.5f, 0.8f},
        {"short and steep", 100, 100, 103, 112, 2.5f, 1},
        {"hair-thin", 60, 200, 200, 230, 0.4f, 0.1f},
        {"across the left edge and the top", 20, 30, -60, -40, 3, 1},
        {"across the right edge and the bottom", 250, 250, 340, 330, 3, 1},
        {"wider at the tail", 150, 150, 100, 60, 1, 3},
    };
    const float halo[3] = {kHalo.r, kHalo.g, kHalo.b}, core[3] = {kCore.r, kCore.g, kCore.b};
    // Eight texels at a time where the processor allows, and four (the page's way).
    for (const bool wide : {true, false}) {
        for (const Case& s : cases) {
            SCOPED_TRACE(std::string(s.name) + (wide ? "" : ", four at a time"));
            Canvas canvas;
            GlowCompositor compositor(&pool);
            compositor.SetWide(wide);
            ASSERT_TRUE(compositor.Begin(canvas.surface()));
            compositor.DrawStroke(s.hx, s.hy, s.tx, s.ty, s.hw0, s.hw1, kHalo, kCore);
            compositor.End();
            // A hair-thin stroke is drawn kStrokeMinHalfWidth wide with its light scaled down.
            double hw0 = s.hw0, hw1 = s.hw1, scale = 1;
            const double reach = std::max(hw0, hw1);
            if (reach < sdlbackend::kStrokeMinHalfWidth) {
                scale = reach / sdlbackend::kStrokeMinHalfWidth;
                hw0 = hw0 / reach * sdlbackend::kStrokeMinHalfWidth;
                hw1 = hw1 / reach * sdlbackend::kStrokeMinHalfWidth;
            }
            const double dx = s.tx - s.hx, dy = s.ty - s.hy, length = std::hypot(dx, dy);
            const double hotEnd = sdlbackend::kStrokeHotEnd, haloAtHotEnd = sdlbackend::kStrokeHaloAtHotEnd;
            int wrong = 0, lit = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const double px = x + 0.5 - s.hx, py = y + 0.5 - s.hy;
                    const double t = (px * dx + py * dy) / (length * length);
                    const double d = std::abs(px * dy - py * dx) / length;
                    const double hw = hw0 + (hw1 - hw0) * t;
                    const double across = t >= 0 && t <= 1 ? std::max(0.0, 1 - d / hw) : 0;
                    const double along = t < hotEnd ? 1 - (1 - haloAtHotEnd) * t / hotEnd
                                                    : haloAtHotEnd * (1 - t) / (1 - hotEnd);
                    const int h = static_cast<int>(across * along * 255 + 0.5);
                    const int k = static_cast<int>(across * std::max(0.0, 1 - t / hotEnd) * 255 + 0.5);
                    for (int c = 0; c < 3; ++c) {
                        const int wh = WeightOf(static_cast<float>(halo[c] * scale));
                        const int wk = WeightOf(static_cast<float>(core[c] * scale));
                        const int expected = std::min(255, std::min(65535, h * wh + k * wk) >> 8);
                        const int got = canvas.At(x, y, c);
                        lit += got > 0;
                        // Two levels: the halo's and the core's intensities may each round the other way.
                        if (std::abs(got - expected) > 2 && ++wrong <= 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << got
                                          << ", expected " << expected;
                    }
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(lit, 0);
        }
    }
}

// The renderer hands sparks over in batches: many small glows, each row of them straddling
// wherever the bands of rows part, along and across every edge and over each other, add up
// to each one's light alone (saturating), at the bench's window and the toy's.
TEST(GlowCompositor, ABatchOfSmallGlowsOverEveryRowAddsUpToEachOnesLight) {
    sdlbackend::WorkerPool pool(3);
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 720}}) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        std::vector<sdlbackend::GlowSpark> sparks;
        const GlowColor bright{0.9f, 0.6f, 1.0f}, dim{0.2f, 0.05f, 0.4f};
        for (const int size : {2, 4, 5, 8, 12, 16, 20, 28, 32}) {
            const float half = static_cast<float>(size) / 2;
            // Every top row from above the target to below it, a few columns a row: against and
            // across both sides, inside, and twice on one spot.
            for (int y0 = -size + 1; y0 < height; y0 += 3) {
                const int xs[] = {-size / 2, 0, 37 + (y0 % 11), 37 + (y0 % 11), width - size, width - size / 2};
                for (const int x0 : xs)
                    sparks.push_back({static_cast<float>(x0) + half, static_cast<float>(y0) + half,
                                      static_cast<float>(size), y0 % 2 ? bright : dim, y0 % 2 ? dim : bright});
            }
        }
        std::vector<int> expected(static_cast<std::size_t>(width) * height * 3, 0);
        for (const auto& s : sparks) {
            const int size = static_cast<int>(s.size);
            const sdlbackend::GlowSprite sprite(size);
            const int x0 = static_cast<int>(s.x - s.size / 2), y0 = static_cast<int>(s.y - s.size / 2);
            const float halo[3] = {s.halo.r, s.halo.g, s.halo.b}, core[3] = {s.core.r, s.core.g, s.core.b};
            for (int sy = 0; sy < size; ++sy)
                for (int sx = 0; sx < size; ++sx) {
                    const int x = x0 + sx, y = y0 + sy;
                    if (x < 0 || x >= width || y < 0 || y >= height) continue;
                    const int h = static_cast<int>(sprite.HaloRow(sy)[sx] & 0xFF);
                    const int k = static_cast<int>(sprite.CoreRow(sy)[sx] & 0xFF);
                    for (int c = 0; c < 3; ++c) {
                        int& e = expected[(static_cast<std::size_t>(y) * width + x) * 3 + c];
                        e = std::min(255, e + (std::min(65535, h * WeightOf(halo[c]) + k * WeightOf(core[c])) >> 8));
                    }
                }
        }
        for (const bool wide : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (wide ? "" : ", four at a time"));
            SDL_FillRect(surface, nullptr, 0);
            GlowCompositor compositor(&pool);
            compositor.SetWide(wide);
            ASSERT_TRUE(compositor.Begin(surface));
            compositor.Draw(sparks.data(), sparks.size());
            compositor.End();
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    std::uint32_t pixel = 0;
                    std::memcpy(&pixel, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x, 4);
                    Uint8 rgb[3];
                    SDL_GetRGB(pixel, surface->format, &rgb[0], &rgb[1], &rgb[2]);
                    for (int c = 0; c < 3; ++c) {
                        const int e = expected[(static_cast<std::size_t>(y) * width + x) * 3 + c];
                        if (rgb[c] != e && ++wrong <= 3)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int{rgb[c]}
                                          << ", expected " << e;
                    }
                }
            EXPECT_EQ(wrong, 0);
        }
        SDL_FreeSurface(surface);
    }
}
