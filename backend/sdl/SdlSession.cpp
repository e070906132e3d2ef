// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SdlSession.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "backend/sdl/DesktopLock.h"
#include "backend/sdl/UrlOpener.h"
#include "backend/sdl/WindowPlacement.h"
#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"

namespace sdlbackend {

volatile std::sig_atomic_t g_signalled = 0;

namespace {

void Fail(const std::string& what) { engine::Log::Error(what + ": " + SDL_GetError()); }

extern "C" void OnSignal(int) { g_signalled = 1; }

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define FIREWORKS_DESKTOP_LINUX 1
#endif

// An environment variable set while SDL starts, and put back as it was after.
#if defined(FIREWORKS_DESKTOP_LINUX)
class StartingWith {
public:
    StartingWith(const char* name, const char* value) : name_(name) {
        if (!value) return;
        if (const char* given = std::getenv(name)) old_ = given;
        setenv(name, value, 1);
        set_ = true;
    }
    ~StartingWith() {
        if (!set_) return;
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    StartingWith(const StartingWith&) = delete;
    StartingWith& operator=(const StartingWith&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
    bool set_ = false;
};
#else
struct StartingWith {
    StartingWith(const char*, const char*) {}
};
#endif

#if defined(FIREWORKS_DESKTOP_LINUX)
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    for (const char* at = path;; ++at) {
        const char* end = std::strchr(at, ':');
        const std::string folder(at, end ? end : at + std::strlen(at));
        if (access(((folder.empty() ? "." : folder) + "/" + program).c_str(), X_OK) == 0) return true;
        if (!end) return false;
        at = end;
    }
}
#endif

// With no session bus to be found, the D-Bus library SDL asks for one (the screen saver, input
// methods) would try to start one with dbus-launch: where that program is missing too, the try
// can only fail, and costs a fork of the whole process. The bus is then named as one that is
// not there.
const char* NoBusToStart() {
#if defined(FIREWORKS_DESKTOP_LINUX)
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return nullptr;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return nullptr;
    if (OnPath("dbus-launch")) return nullptr;
    return "disabled:";
#else
    return nullptr;
#endif
}

// The OpenGL driver's name when the renderer draws with OpenGL and the driver rasterises on
// the CPU (Mesa's llvmpipe on a machine without a GPU); empty otherwise. Our own CPU path is
// much faster there.
std::string CpuRasteriserName(const SDL_RendererInfo& info) {
    if (!info.name || std::string(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return {};
    const std::string driver(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (driver.find(cpu) != std::string::npos) return driver;
    return {};
}
}  // namespace

SdlSession::~SdlSession() {
    if (linksInstalled_) engine::Application::SetOpenURLHandler(nullptr);
    if (lock_) lock_->Attach(nullptr);
    if (signalsSet_) {
        std::signal(SIGINT, oldInt_);
        std::signal(SIGTERM, oldTerm_);
    }
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_Quit();
}

bool SdlSession::Open(const WindowOptions& o) {
    // The mouse must not also arrive as a finger (SDL does that on phones by default).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A click that gives the window the focus back is a tap like any other (SDL on X11 drops
    // it by default): else, after another window had the focus, the first of the four
    // corners would not count.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SkipUnreachableWayland();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool started = [] {
        // SDL on X11 opens an input method for typed text, and libX11 then parses the locale's
        // whole compose table (half a megabyte: a quarter of SDL's start-up). The toy takes no
        // typed text, so the table is left out.
        const StartingWith noCompose("XCOMPOSEFILE", "/dev/null");
        const StartingWith noBus("DBUS_SESSION_BUS_ADDRESS", NoBusToStart());
        return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }();
    if (!started) {
        Fail("cannot open a display");
        return false;
    }
    initialised_ = true;
    g_signalled = 0;
    oldInt_ = std::signal(SIGINT, OnSignal);
    oldTerm_ = std::signal(SIGTERM, OnSignal);
    signalsSet_ = true;
    if (!HasRealDisplay()) return false;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) OpenAccelerometer();
    engine::Input::SetTouchSupported(SDL_GetNumTouchDevices() > 0);
#if defined(__ANDROID__)
    engine::Input::SetMousePresent(false);  // SDL cannot tell; a phone usually has none
#endif
    if (!OpenWindow(o)) {
        Fail("cannot open a window");
        return false;
    }
    if (!o.forceSoftware) OpenAcceleratedRenderer(o.vsync);
    if (!renderer_) {
        // Straight to the X server: SDL would otherwise show the window's pixels through
        // a GPU texture, which without a GPU is one more slow copy per frame.
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) && SDL_GetCurrentVideoDriver() &&
            std::string(SDL_GetCurrentVideoDriver()) == "x11")
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        Fail("cannot create a renderer");
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "unknown";
    if (o.lock) {
        lock_ = o.lock;
        lock_->Attach(window_);
    }
    // The privacy policy and the channels open in the system's browser (a page: a new tab).
    engine::Application::SetOpenURLHandler(UrlHandler());
    linksInstalled_ = true;
    return true;
}

bool SdlSession::OpenWindow(const WindowOptions& o) {
    constexpr Uint32 kFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__EMSCRIPTEN__)
    // The page sizes the canvas and the window follows it.
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width > 0 ? o.width : kDesignWidth, o.height > 0 ? o.height : kDesignHeight,
                               kFlags);
    return window_ != nullptr;
#else
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        bounds = {0, 0, kDesignWidth + kAssumedFrame.left + kAssumedFrame.right,
                  kDesignHeight + kAssumedFrame.top + kAssumedFrame.bottom};
    }
    usable_ = {bounds.x, bounds.y, bounds.w, bounds.h};
    wantedWidth_ = o.width;
    wantedHeight_ = o.height;
    placed_ = PlaceWindow(usable_, kAssumedFrame, o.width, o.height);
    // X11 window managers put a new window's frame, not its inside, where it was asked to be.
    const bool framePlaced = SDL_GetCurrentVideoDriver() && std::string(SDL_GetCurrentVideoDriver()) == "x11";
    window_ = SDL_CreateWindow(o.title.c_str(), placed_.x - (framePlaced ? kAssumedFrame.left : 0),
                               placed_.y - (framePlaced ? kAssumedFrame.top : 0), placed_.width, placed_.height,
                               kFlags);
    framePending_ = window_ != nullptr;
    return window_ != nullptr;
#endif
}

// The window manager tells the frame it put on the window some events after the window
// shows; the window is then fitted again with it, once, within the first frames.
void SdlSession::FitToFrame(std::uint64_t frame) {
    if (!framePending_) return;
    constexpr std::uint64_t kFramesToWait = 60;
    WindowFrame border;
    if (SDL_GetWindowBordersSize(window_, &border.top, &border.left, &border.bottom, &border.right) != 0 ||
        frame >= kFramesToWait) {
        framePending_ = false;  // not told: the guess stays
        return;
    }
    if (border == WindowFrame{}) return;  // not yet
    framePending_ = false;
    const WindowArea fitted = PlaceWindow(usable_, border, wantedWidth_, wantedHeight_);
    if (fitted.width != placed_.width || fitted.height != placed_.height)
        SDL_SetWindowSize(window_, fitted.width, fitted.height);
    // Placed again in every case: SDL now knows the frame and places the inside.
    SDL_SetWindowPosition(window_, fitted.x, fitted.y);
    placed_ = fitted;
}

// Probing Wayland without its runtime folder makes libwayland print an error of its own;
// where it cannot work anyway, leave it out so a missing display gives one message.
void SdlSession::SkipUnreachableWayland() {
#if defined(__linux__) && !defined(__ANDROID__)
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
#endif
}

// With no display SDL falls back to drivers that draw nowhere; a toy that runs unseen is
// a failure to open a display, unless someone asked for such a driver by name.
bool SdlSession::HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && std::string(asked).find(name) != std::string::npos) return true;
    engine::Log::Error("cannot open a display: none found (is DISPLAY or WAYLAND_DISPLAY set?)");
    return false;
}

void SdlSession::OpenAcceleratedRenderer(bool vsync) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer_) return;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const std::string cpu = CpuRasteriserName(info);
    if (cpu.empty()) return;
    engine::Log::Info("the graphics driver draws on the CPU (" + cpu + "); using the software renderer");
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlSession::OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        accelerometer_ = SDL_SensorOpen(i);
        if (accelerometer_) return;
    }
}

}  // namespace sdlbackend
