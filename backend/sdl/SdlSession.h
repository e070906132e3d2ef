// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run's SDL session: the display, the window with its renderer and the accelerometer. Private
// to the SDL app.
#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "backend/sdl/SdlApp.h"
#include "backend/sdl/WindowPlacement.h"

namespace sdlbackend {

// SIGINT and SIGTERM end the run even while the child lock ignores the window's close; SDL would
// turn them into the same quit event, so it is told to leave them to us.
extern volatile std::sig_atomic_t g_signalled;

// Everything SDL gave this run, released in reverse order whatever way the run ends.
class SdlSession {
public:
    ~SdlSession();

    bool Open(const WindowOptions& o);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& rendererName() const { return rendererName_; }
    SDL_SensorID accelerometerId() const { return accelerometer_ ? SDL_SensorGetInstanceID(accelerometer_) : -1; }

private:
    bool OpenWindow(const WindowOptions& o);

public:
    void FitToFrame(std::uint64_t frame);

private:
    static void SkipUnreachableWayland();
    static bool HasRealDisplay();
    void OpenAcceleratedRenderer(bool vsync);
    void OpenAccelerometer();

    bool initialised_ = false;
    bool signalsSet_ = false;
    bool linksInstalled_ = false;
    void (*oldInt_)(int) = SIG_DFL;
    void (*oldTerm_)(int) = SIG_DFL;
    DesktopLock* lock_ = nullptr;
    WindowArea usable_;
    WindowArea placed_;
    int wantedWidth_ = 0, wantedHeight_ = 0;
    bool framePending_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Sensor* accelerometer_ = nullptr;
    std::string rendererName_;
};

}  // namespace sdlbackend
