// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SdlApp.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>
#include <string>

#include "backend/sdl/AudioDevice.h"
#include "backend/sdl/DesktopLock.h"
#include "backend/sdl/EventTranslator.h"
#include "backend/sdl/SceneRenderer.h"
#include "backend/sdl/Screenshot.h"
#include "backend/sdl/SparkBudgetGovernor.h"
#include "backend/sdl/UrlOpener.h"
#include "backend/sdl/WindowPlacement.h"
#include "engine/platform/Application.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <memory>

#include "backend/sdl/web/Page.h"
#endif

namespace sdlbackend {
namespace {
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Near enough the program's start (static initialisation, before main), for the first frame's time.
const Clock::time_point kProgramStart = Clock::now();

void Fail(const std::string& what) { engine::Log::Error(what + ": " + SDL_GetError()); }

// SIGINT and SIGTERM end the run even while the child lock ignores the window's close; SDL would
// turn them into the same quit event, so it is told to leave them to us.
volatile std::sig_atomic_t g_signalled = 0;
extern "C" void OnSignal(int) { g_signalled = 1; }

// The longest single wait of a rest: a signal is seen within it.
constexpr int kMaxRestWaitMs = 500;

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

// Everything SDL gave this run, released in reverse order whatever way the run ends.
class SdlSession {
public:
    ~SdlSession() {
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

    bool Open(const WindowOptions& o) {
        // The mouse must not also arrive as a finger (SDL does that on phones by default).
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // A click that gives the window the focus back is a tap like any other (SDL on X11 drops
        // it by default): else, after another window had the focus, the first of the four
        // corners would not count.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SkipUnreachableWayland();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& rendererName() const { return rendererName_; }
    SDL_SensorID accelerometerId() const { return accelerometer_ ? SDL_SensorGetInstanceID(accelerometer_) : -1; }

private:
    bool OpenWindow(const WindowOptions& o) {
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

public:
    // The window manager tells the frame it put on the window some events after the window
    // shows; the window is then fitted again with it, once, within the first frames.
    void FitToFrame(std::uint64_t frame) {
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

private:
    // Probing Wayland without its runtime folder makes libwayland print an error of its own;
    // where it cannot work anyway, leave it out so a missing display gives one message.
    static void SkipUnreachableWayland() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (SDL_GetHint(SDL_HINT_VIDEODRIVER) || SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR")) return;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
#endif
    }

    // With no display SDL falls back to drivers that draw nowhere; a toy that runs unseen is
    // a failure to open a display, unless someone asked for such a driver by name.
    static bool HasRealDisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name != "offscreen" && name != "dummy") return true;
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (!asked) asked = SDL_getenv("SDL_VIDEODRIVER");
        if (asked && std::string(asked).find(name) != std::string::npos) return true;
        engine::Log::Error("cannot open a display: none found (is DISPLAY or WAYLAND_DISPLAY set?)");
        return false;
    }

    void OpenAcceleratedRenderer(bool vsync) {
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

    void OpenAccelerometer() {
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
            accelerometer_ = SDL_SensorOpen(i);
            if (accelerometer_) return;
        }
    }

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

class FrameLoop {
public:
    FrameLoop(engine::World& world, const WindowOptions& options, SdlSession& sdl, AudioDevice& audio)
        : world_(world), options_(options), sdl_(sdl), audio_(audio), scene_(sdl.renderer()),
          governor_(scene_.DefaultSparkBudget(), scene_.isSoftware() ? 2 * SceneRenderer::kSoftwareSparkBudget : 0) {
        context_.accelerometer = sdl.accelerometerId();
        if (scene_.usesCompositor()) scene_.Warm();
        engine::ParticleSystem::SetSparkBudget(governor_.budget());
        engine::Log::Info("renderer: " + sdl.rendererName() + (scene_.isSoftware() ? " (sparks on the CPU)" : "") +
                          ", spark budget " +
                          (governor_.budget() ? std::to_string(governor_.budget()) : std::string("unlimited")));
        SDL_DisplayMode mode{};
        if (SDL_GetWindowDisplayMode(sdl.window(), &mode) == 0 && mode.refresh_rate >= 30)
            framePeriod_ = std::chrono::microseconds(1000000 / mode.refresh_rate);
        float dpi = 0;
        if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(sdl.window())), &dpi, nullptr, nullptr) == 0)
            engine::Screen::SetDpi(dpi);
        RefreshSizes();
    }

    void Run() {
        Clock::duration spent{};
        while (RunFrame(spent)) {
            // Something already due after a rest is paced as any frame.
            if (RestIfStill()) continue;
            Pace(spent);
        }
        Finish();
    }

    // One frame: events, a step, a drawing. False when the run is over (maxFrames reached, or
    // quit asked); `spent` is how long the frame took, for pacing.
    bool RunFrame(Clock::duration& spent) {
        if (options_.maxFrames != 0 && frame_ >= options_.maxFrames) return false;
        const Clock::time_point start = Clock::now();
        if (frame_ == 0) last_ = start;
        if (options_.onFrame) options_.onFrame(frame_);
        PumpEvents();
        sdl_.FitToFrame(frame_);
        if (backgrounded_) {
            WaitInBackground();
            last_ = Clock::now();
        }
        if (engine::Application::IsQuitRequested()) return false;
        RefreshSizes();
        const float dt = std::clamp(static_cast<float>(Milliseconds(start - last_) / 1000.0), 0.0f,
                                    engine::Time::kMaxFrameSeconds);
        last_ = start;
        world_.Step(dt);
        audio_.RenderSilently(dt);
        const bool drawn = DrawFrame();
        ++framesRun_;
        SaveRequestedScreenshots(world_);
        const Clock::time_point end = Clock::now();
        if (drawn) {
            // A rest is no slow frame.
            const double periodMs = frame_ > 0 && !afterRest_ ? Milliseconds(start - previousStart_) : 0;
            engine::ParticleSystem::SetSparkBudget(governor_.OnFrame(
                Milliseconds(workEnd_ - start), periodMs, engine::ParticleSystem::SparkBudgetLoad()));
        }
        previousStart_ = start;
        afterRest_ = false;
        // How long a child waits for the first picture: start-up's cost, said once.
        if (frame_ == 0 && drawn)
            engine::Log::Info("first frame shown " + std::to_string(static_cast<int>(Milliseconds(workEnd_ - kProgramStart) + 0.5)) +
                              " ms after start");
        ++frame_;
        spent = end - start;
        return !engine::Application::IsQuitRequested();
    }

    // Waits while the world is still, for input or until something is due; whether it rested.
    // The desktop's loop only: the page's frames come from the browser and must never block.
    bool RestIfStill() {
        const bool lastFrame = options_.maxFrames != 0 && frame_ >= options_.maxFrames;
        if (!options_.restWhenStill || lastFrame || !world_.IsAtRest()) return false;
        // The rest went on the world's clocks: the next frame's time is what is left of the
        // time since the last frame began, not the whole rest.
        const Clock::duration rested = RestUntilDue();
        last_ += rested;
        afterRest_ = rested > Clock::duration::zero();
        return afterRest_;
    }

    void Finish() {
        world_.NotifyQuit();
        if (rests_ > 0)
            engine::Log::Info("rest: " + std::to_string(framesRun_) + " frames, " + std::to_string(rests_) +
                              " rests, " + std::to_string(static_cast<long long>(restedSeconds_)) + " s at rest");
    }

private:
    void Handle(const SDL_Event& e) {
        if (auto input = TranslateEvent(e, context_)) engine::Input::Enqueue(*input);
        switch (e.type) {
            case SDL_QUIT:
                if (options_.lock && options_.lock->ignoresClose()) {
                    if (!closeIgnoredLogged_)
                        engine::Log::Info("the child lock is on: closing is ignored (the four corners clockwise end it)");
                    closeIgnoredLogged_ = true;
                    break;
                }
                engine::Application::Quit();
                break;
            case SDL_APP_TERMINATING: engine::Application::Quit(); break;
            case SDL_APP_DIDENTERBACKGROUND:
                if (!backgrounded_) {
                    backgrounded_ = true;
                    world_.NotifyPause(true);
                    audio_.Pause(true);
                }
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (backgrounded_) {
                    backgrounded_ = false;
                    world_.NotifyPause(false);
                    audio_.Pause(false);
                }
                break;
            case SDL_AUDIODEVICEREMOVED:
                if (!e.adevice.iscapture) audio_.OnDeviceRemoved(e.adevice.which);
                break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET: scene_.ReleaseTextures(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSizes();
                if (options_.lock) options_.lock->OnWindowEvent(e.window);
                break;
            default: break;
        }
    }

    void PumpEvents() {
        if (g_signalled) engine::Application::Quit();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
    }

    // Nothing moves: wait for an event or for what is due, letting the time pass on the world's
    // clocks. A tilt alone does not end the rest; the latest is applied when it ends. Returns
    // the time rested.
    Clock::duration RestUntilDue() {
        ++rests_;
        Clock::duration rested{};
        std::optional<SDL_Event> tilt;
        for (;;) {
            const double due = world_.SecondsUntilDue();
            if (due <= 0 || g_signalled || engine::Application::IsQuitRequested()) break;
            const double waitMs = std::min(std::ceil(due * 1000), static_cast<double>(kMaxRestWaitMs));
            const Clock::time_point from = Clock::now();
            SDL_Event e;
            const bool woken = SDL_WaitEventTimeout(&e, static_cast<int>(waitMs)) == 1;
            const Clock::duration span = Clock::now() - from;
            rested += span;
            const double slept = Milliseconds(span) / 1000.0;
            world_.PassRest(slept);
            audio_.RenderSilently(slept);
            restedSeconds_ += slept;
            if (!woken) continue;
            if (e.type == SDL_SENSORUPDATE) {
                tilt = e;
                continue;
            }
            if (tilt) Handle(*tilt);
            tilt.reset();
            Handle(e);
            break;
        }
        if (tilt) Handle(*tilt);
        return rested;
    }

    // The app is hidden on a phone: no stepping, no drawing, no spinning, until it returns.
    void WaitInBackground() {
        SDL_Event e;
        while (backgrounded_ && !engine::Application::IsQuitRequested()) {
            if (g_signalled) engine::Application::Quit();
            if (SDL_WaitEventTimeout(&e, 200)) Handle(e);
        }
    }

    void RefreshSizes() {
        SDL_GetWindowSize(sdl_.window(), &context_.windowWidth, &context_.windowHeight);
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(sdl_.renderer(), &w, &h) != 0 || w <= 0 || h <= 0) return;
        // A minimised window may report nothing useful; keep the last real size then.
        context_.drawableWidth = w;
        context_.drawableHeight = h;
        if (w != engine::Screen::width() || h != engine::Screen::height()) engine::Screen::SetSize(w, h);
    }

    bool DrawFrame() {
        const Uint32 flags = SDL_GetWindowFlags(sdl_.window());
        if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return false;
        scene_.Draw(world_);
        // A GPU's present mostly waits for the display; the software renderer's present is a
        // copy, and part of the work.
        if (!scene_.isSoftware()) workEnd_ = Clock::now();
        SDL_RenderPresent(sdl_.renderer());
        if (scene_.isSoftware()) workEnd_ = Clock::now();
        return true;
    }

    // Holds the loop near the display rate when nothing else does: a minimised window, or a
    // renderer whose vsync is only a flag (SDL's software renderer claims it, and cannot).
    // A frame that took most of the period was held by a real vsync; sleeping more would miss
    // the next one.
    void Pace(Clock::duration spent) const {
        if (spent * 4 >= framePeriod_ * 3) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(framePeriod_ - spent).count();
        if (left > 0) SDL_Delay(static_cast<Uint32>(left));
    }

    engine::World& world_;
    const WindowOptions& options_;
    SdlSession& sdl_;
    AudioDevice& audio_;
    SceneRenderer scene_;
    SparkBudgetGovernor governor_;
    EventContext context_;
    bool backgrounded_ = false;
    bool afterRest_ = false;
    bool closeIgnoredLogged_ = false;
    std::uint64_t framesRun_ = 0;
    std::uint64_t rests_ = 0;
    double restedSeconds_ = 0;
    std::uint64_t frame_ = 0;
    Clock::time_point last_;
    Clock::duration framePeriod_ = std::chrono::microseconds(16667);
    Clock::time_point previousStart_;
    Clock::time_point workEnd_;
};

#if defined(__EMSCRIPTEN__)
// In a web page the browser owns the loop and calls one frame at a time; what the run needs
// lives as long as the page.
struct PageRun {
    PageRun(engine::World& w, const WindowOptions& o) : options(o), audio(w.Audio()) {}
    WindowOptions options;
    SdlSession sdl;
    AudioDevice audio;
    std::unique_ptr<FrameLoop> loop;
};

void PageFrame(void* arg) {
    auto& run = *static_cast<PageRun*>(arg);
    Clock::duration spent{};
    const bool more = run.loop->RunFrame(spent);
    web::SyncStorageIfChanged();
    if (!more) {
        emscripten_cancel_main_loop();
        run.loop->Finish();
        web::FlushStorage();
    }
}

int RunInPage(engine::World& world, const WindowOptions& options) {
    auto* run = new PageRun(world, options);
    if (!run->options.forceSoftware) {
        const std::string cpu = web::CpuWebGl();
        if (!cpu.empty()) {
            engine::Log::Info("the browser's WebGL draws on the CPU (" + cpu + "); using the software renderer");
            run->options.forceSoftware = true;
        }
    }
    if (!run->sdl.Open(run->options)) {
        delete run;
        return 1;
    }
    web::Start();
    web::OnFirstGesture([run] { run->audio.Open(); });
    run->loop = std::make_unique<FrameLoop>(world, run->options, run->sdl, run->audio);
    emscripten_set_main_loop_arg(PageFrame, run, 0, 0);
    web::HandOverToBrowser();
}
#endif
}  // namespace

int RunWindowed(engine::World& world, const WindowOptions& options) {
#if defined(__EMSCRIPTEN__)
    return RunInPage(world, options);
#endif
    SdlSession sdl;
    if (!sdl.Open(options)) return 1;
    // Closed before SDL quits, and before the world (and its mixer) can go.
    AudioDevice audio(world.Audio());
    audio.Open();
    FrameLoop loop(world, options, sdl, audio);
    loop.Run();
    if (audio.isOpen())
        engine::Log::Info("sound: " + std::to_string(audio.underruns()) + " underruns in " +
                          std::to_string(audio.callbacks()) + " callbacks");
    return 0;
}

}  // namespace sdlbackend
