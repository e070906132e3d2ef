// SPDX-License-Identifier: GPL-3.0-or-later
// draw N SIZE [FRAMES]: N additive glow sprites of SIZE pixels, moving and bouncing in a
// 640x480 window, drawn every frame through the toy's software path (SDL software renderer,
// CPU compositor) and presented. The same workload as SDL's testsprite2 with
// --renderer software --blend add, whose default window is also 640x480.
// Prints milliseconds per frame, the drawing and presenting parts of it, and how many pixels
// a frame adds light to (the compositor skips the dark corners of a sprite's square).
//
// draw --strokes [FRAMES]: the strokes' cost as the storm meets it. The ten-finger storm with
// the software budget, every few frames drawn with its strokes (streaks and rays) and without,
// on one thread and on the process's pool; each drawing the fastest of three, so a busy
// machine's pauses drop out. Prints the drawing's time both ways and the difference per stroke.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <memory>

#include "backend/sdl/GlowCompositor.h"
#include "backend/sdl/GlowSprite.h"
#include "backend/sdl/OffscreenCanvas.h"
#include "backend/sdl/SoftwareWindow.h"
#include "backend/sdl/WorkerPool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Screen.h"
#include "game/GameController.h"
#include "Storm.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kWarmFrames = 30;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool ParseInt(const char* text, int low, int high, int& out) {
    if (!text) return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// The sprites move like testsprite2's: up to a pixel a frame each way, bouncing off the edges.
struct Sprites {
    std::vector<engine::Particle> particles;

    Sprites(int count, float size) {
        std::srand(1);
        auto unit = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
        const engine::Color palette[] = {{1, 0, 0, 1}, {1, 0.5f, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1},
                                         {0, 1, 1, 1}, {0, 0, 1, 1},    {0.5f, 0, 1, 1}};
        particles.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < particles.size(); ++i) {
            auto& p = particles[i];
            p.position = {unit() * (kWidth - size) + size / 2, unit() * (kHeight - size) + size / 2, 0};
            p.velocity = {unit() * 2 - 1, unit() * 2 - 1, 0};
            p.startColor = palette[i % 7];
            p.remainingLifetime = p.startLifetime = 1e9f;
            p.startSize = size;
        }
    }

    void Move(float size) {
        const float lo = size / 2, hiX = kWidth - size / 2, hiY = kHeight - size / 2;
        for (auto& p : particles) {
            p.position += p.velocity;
            if (p.position.x < lo || p.position.x > hiX) p.velocity.x = -p.velocity.x;
            if (p.position.y < lo || p.position.y > hiY) p.velocity.y = -p.velocity.y;
        }
    }
};

// The pixels the compositor adds to for these sprites: per sprite row the span where the halo
// or the core is lit, clipped to the window, at the compositor's placement (one world unit
// per pixel, y up in the world and down on the screen, the nearest whole pixel).
long long LitPixels(const std::vector<engine::Particle>& particles, int drawnSize) {
    const sdlbackend::GlowSprite sprite(drawnSize);
    std::vector<sdlbackend::GlowSprite::Span> rows(static_cast<std::size_t>(drawnSize));
    for (int sy = 0; sy < drawnSize; ++sy) {
        const auto lit = sprite.HaloSpan(sy), core = sprite.CoreSpan(sy);
        if (core.begin == core.end) rows[sy] = lit;
        else rows[sy] = {std::min(lit.begin, core.begin), std::max(lit.end, core.end)};
    }
    const float half = static_cast<float>(drawnSize) * 0.5f;
    long long total = 0;
    for (const auto& p : particles) {
        const int x0 = static_cast<int>(std::floor(p.position.x - half + 0.5f));
        const int y0 = static_cast<int>(std::floor(kHeight - p.position.y - half + 0.5f));
        const int sx0 = std::max(0, -x0), sx1 = std::min(drawnSize, kWidth - x0);
        const int sy0 = std::max(0, -y0), sy1 = std::min(drawnSize, kHeight - y0);
        for (int sy = sy0; sy < sy1; ++sy) {
            const int begin = std::max(sx0, rows[sy].begin), end = std::min(sx1, rows[sy].end);
            if (begin < end) total += end - begin;
        }
    }
    return total;
}
// Milliseconds of the fastest of `repeats` drawings of the world.
double FastestDraw(sdlbackend::OffscreenCanvas& canvas, const engine::World& world, int repeats) {
    double best = 1e9;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = Clock::now();
        canvas.Draw(world);
        best = std::min(best, Ms(Clock::now() - t0));
    }
    return best;
}

int RunStrokeBench(int frames) {
    constexpr int kStormWidth = 1280, kStormHeight = 720, kEvery = 3, kRepeats = 3, kSkip = 60;
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(kStormWidth, kStormHeight);
    game::GameController::IsEditor = false;
    bench::RegisterStormScene();
    engine::Random::Seed(1);
    engine::World world;
    engine::ParticleSystem::SetSparkBudget(sdlbackend::OffscreenCanvas::SoftwareSparkBudget());
    world.LoadScene(bench::kStormSceneName);
    sdlbackend::WorkerPool one(1);
    sdlbackend::WorkerPool& many = sdlbackend::WorkerPool::Shared();
    struct Run {
        const char* name;
        sdlbackend::WorkerPool* pool;
        std::unique_ptr<sdlbackend::OffscreenCanvas> with, without;
        double withMs = 0, withoutMs = 0;
    };
    Run runs[] = {{"one thread", &one, nullptr, nullptr}, {"the pool", &many, nullptr, nullptr}};
    for (Run& run : runs) {
        run.with = std::make_unique<sdlbackend::OffscreenCanvas>(kStormWidth, kStormHeight,
                                                                 sdlbackend::OffscreenCanvas::Options{run.pool, true});
        run.without = std::make_unique<sdlbackend::OffscreenCanvas>(
            kStormWidth, kStormHeight, sdlbackend::OffscreenCanvas::Options{run.pool, false});
        for (auto* canvas : {run.with.get(), run.without.get()}) {
            if (!canvas->ok()) {
                std::fprintf(stderr, "fireworks-bench: %s\n", canvas->error().c_str());
                return 1;
            }
            canvas->Warm();
        }
    }
    long long strokes = 0, sparks = 0;
    int drawnFrames = 0;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < kSkip + frames; ++frame) {
        bench::EnqueueFingers(frame);
        world.Step(dt);
        if (frame < kSkip || frame % kEvery != 0) continue;
        ++drawnFrames;
        for (Run& run : runs) {
            // Alternated, so that neither way always finds the caches warm from the other.
            if (drawnFrames % 2) {
                run.withMs += FastestDraw(*run.with, world, kRepeats);
                run.withoutMs += FastestDraw(*run.without, world, kRepeats);
            } else {
                run.withoutMs += FastestDraw(*run.without, world, kRepeats);
                run.withMs += FastestDraw(*run.with, world, kRepeats);
            }
        }
        strokes += runs[0].with->strokesDrawn();
        sparks += runs[0].with->sparksDrawn();
    }
    const double n = std::max(1, drawnFrames);
    std::printf("draw --strokes: the storm (10 fingers, budget %d) at %dx%d, %d frames drawn: %.0f strokes and %.0f "
                "sparks a frame\n",
                sdlbackend::OffscreenCanvas::SoftwareSparkBudget(), kStormWidth, kStormHeight, drawnFrames,
                static_cast<double>(strokes) / n, static_cast<double>(sparks) / n);
    for (const Run& run : runs) {
        const double perStroke = strokes > 0 ? 1e6 * (run.withMs - run.withoutMs) / static_cast<double>(strokes) : 0;
        std::printf("  %s (%d): drawing %.3f ms with strokes, %.3f ms without: %.1f ns per stroke\n", run.name,
                    run.pool->threads(), run.withMs / n, run.withoutMs / n, perStroke);
    }
    for (const Run& run : runs)
        std::printf("ns_per_stroke_%s=%.1f\n", run.pool == &one ? "one" : "pool",
                    strokes > 0 ? 1e6 * (run.withMs - run.withoutMs) / static_cast<double>(strokes) : 0);
    return 0;
}
}  // namespace

int RunDrawBench(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--strokes") {
        int frames = 540;
        if (argc > 3 || (argc == 3 && !ParseInt(argv[2], 1, 100000, frames))) {
            std::fprintf(stderr, "usage: fireworks-bench draw --strokes [FRAMES]\n");
            return 2;
        }
        return RunStrokeBench(frames);
    }
    int count = 0, size = 0, frames = 600;
    if (argc < 3 || !ParseInt(argv[1], 1, 1000000, count) || !ParseInt(argv[2], 1, 256, size) ||
        (argc > 3 && !ParseInt(argv[3], 1, 1000000, frames))) {
        std::fprintf(stderr, "usage: fireworks-bench draw N SIZE [FRAMES]  (N 1..1000000, SIZE 1..256 pixels)\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    engine::Screen::SetSize(kWidth, kHeight);
    engine::World world;
    auto& scene = world.CreateScene("DrawBench");
    // One world unit per pixel, the origin at the bottom-left corner.
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = engine::Camera::kMainTag;
    cameraObject.transform().localPosition = {kWidth / 2.0f, kHeight / 2.0f, -10};
    cameraObject.AddComponent<engine::Camera>().orthographicSize = kHeight / 2.0f;
    auto& system = scene.CreateObject("Sprites").AddComponent<engine::ParticleSystem>();
    system.main.maxParticles = count;
    system.burstCount = 0;
    system.fadeOutFraction = 0;
    system.useSparkBudget = false;

    sdlbackend::SoftwareWindow window("fireworks-bench draw", kWidth, kHeight);
    if (!window.ok()) {
        std::fprintf(stderr, "fireworks-bench: %s\n", window.error().c_str());
        return 1;
    }
    window.Warm();
    Sprites sprites(count, static_cast<float>(size));
    Clock::duration drawing{}, presenting{};
    Clock::time_point begin;
    for (int frame = 0; frame < kWarmFrames + frames; ++frame) {
        if (frame == kWarmFrames) {
            drawing = presenting = {};
            begin = Clock::now();
        }
        if (!window.PumpEvents()) break;
        sprites.Move(static_cast<float>(size));
        system.SetParticles(sprites.particles);
        const auto t0 = Clock::now();
        window.Draw(world);
        const auto t1 = Clock::now();
        window.Present();
        drawing += t1 - t0;
        presenting += Clock::now() - t1;
    }
    const double total = Ms(Clock::now() - begin) / frames;
    std::printf("draw: %d sprites of %d px in %dx%d, software renderer: %.3f ms per frame "
                "(drawing %.3f ms, presenting %.3f ms; %d sprites drawn in the last frame)\n",
                count, size, kWidth, kHeight, total, Ms(drawing) / frames, Ms(presenting) / frames,
                window.sparksDrawn());
    const int drawnSize = sdlbackend::GlowCompositor::BucketSize(static_cast<float>(size));
    if (drawnSize != size) std::printf("(sprites of %d px are drawn with the %d px sprite)\n", size, drawnSize);
    // Counted after the clock stopped, for the positions of the last frame drawn.
    const long long pixels = LitPixels(sprites.particles, drawnSize);
    const long long squares = static_cast<long long>(count) * drawnSize * drawnSize;
    std::printf("pixels blended in the last frame: %lld (%.1f %% of the sprites' squares)\n", pixels,
                100.0 * static_cast<double>(pixels) / static_cast<double>(squares));
    std::printf("ms_per_frame=%.4f\n", total);
    std::printf("pixels_per_frame=%lld\n", pixels);
    return 0;
}
