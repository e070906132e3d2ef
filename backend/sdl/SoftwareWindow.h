// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window drawn by SDL's software renderer with the CPU spark compositor: the toy's drawing
// path on a machine without a GPU, for benchmarks that compare it with other SDL programs.
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace sdlbackend {

class SoftwareWindow {
public:
    // Initialises SDL video; check ok() (no display, no window). A size of 0 fits the display.
    SoftwareWindow(const std::string& title, int width, int height);
    ~SoftwareWindow();
    SoftwareWindow(const SoftwareWindow&) = delete;
    SoftwareWindow& operator=(const SoftwareWindow&) = delete;

    bool ok() const;
    const std::string& error() const;

    // Reads the window's events; false once it was asked to close.
    bool PumpEvents();
    void Draw(const engine::World& world);
    void Present();
    int sparksDrawn() const;
    void Warm();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sdlbackend
