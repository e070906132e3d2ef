// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture in memory drawn the way the toy draws on a machine without a GPU: SDL's software
// renderer on a surface, sparks composited on the CPU. Needs no display and no SDL_Init, so
// screenshots, tests and benchmarks can use it anywhere.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace sdlbackend {

class WorkerPool;

class OffscreenCanvas {
public:
    struct Options {
        // The threads that composite the sparks; nullptr: the process's.
        WorkerPool* pool = nullptr;
        // Off: no streaks nor rays (for the benchmark of their cost).
        bool strokes = true;
    };
    // Sizes below 1 become 1. Check ok(): SDL may be unable to make the surface.
    OffscreenCanvas(int widthPixels, int heightPixels) : OffscreenCanvas(widthPixels, heightPixels, Options{}) {}
    OffscreenCanvas(int widthPixels, int heightPixels, Options options);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    bool ok() const;
    // Why the canvas could not be made; empty when ok().
    const std::string& error() const;
    int width() const;
    int height() const;

    // The main camera's view of the world at this canvas's size: the camera's height in world
    // units fills the canvas's height, the width follows the canvas.
    void Draw(const engine::World& world);
    int sparksDrawn() const;
    // Strokes (streaks and rays) drawn by the last Draw.
    int strokesDrawn() const;
    // Makes every sprite size now, so that later draws do not allocate.
    void Warm();

    // Writes the picture as PNG; false with a reason in error when it cannot write all of it
    // (a full disk included).
    bool SavePng(const std::string& path, std::string& error) const;
    // 0xRRGGBB at (x, y), y from the top; 0 outside the canvas.
    std::uint32_t PixelAt(int x, int y) const;

    // The spark budget the toy uses with the software renderer.
    static int SoftwareSparkBudget();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sdlbackend
