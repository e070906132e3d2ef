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
#include "backend/sdl/SdlSession.h"
#include "backend/sdl/DesktopLock.h"
#include "backend/sdl/EventTranslator.h"
#include "backend/sdl/ProcessStart.h"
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

// The first frame's time counts from the process's start where the system tells it; elsewhere
// from this file's static initialisation, which comes after the program and its libraries loaded.
const Clock::time_point kStaticStart = Clock::now();

std::string FirstFrameLine(Clock::time_point shown) {
    const double sinceShown = Milliseconds(Clock::now() - shown);
    if (const std::optional<double> sinceStart = MillisecondsSinceProcessStart())
        return "first frame shown " + std::to_string(static_cast<int>(*sinceStart - sinceShown + 0.5)) +
               " ms after the process started";
    return "first frame shown " + std::to_string(static_cast<int>(Milliseconds(shown - kStaticStart) + 0.5)) +
           " ms after start-up began";
}

// The longest single wait of a rest: a signal is seen within it.
constexpr int kMaxRestWaitMs = 500;

class FrameLoop {
public:
    // openAudio: open the sound card once the first frame is shown (the page opens it on the
    // first gesture instead).
    FrameLoop(engine::World& world, const WindowOptions& options, SdlSession& sdl, AudioDevice& audio, bool openAudio)
        : world_(world), options_(options), sdl_(sdl), audio_(audio), scene_(sdl.renderer()),
          governor_(scene_.DefaultSparkBudget(), scene_.isSoftware() ? 2 * SceneRenderer::kSoftwareSparkBudget : 0),
          openAudio_(openAudio) {
        context_.accelerometer = sdl.accelerometerId();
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
        const Clock::time_point start = Now();
        if (frame_ == 0) last_ = start;
        if (options_.onFrame) options_.onFrame(frame_);
        PumpEvents();
        if (backgrounded_) {
            WaitInBackground();
            last_ = Now();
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
        if (drawn) {
            // A rest is no slow frame, nor is the work deferred past the first one.
            const double periodMs = frame_ > 1 && !afterRest_ ? Milliseconds(start - previousStart_) : 0;
            engine::ParticleSystem::SetSparkBudget(governor_.OnFrame(
                Milliseconds(workEnd_ - start), periodMs, engine::ParticleSystem::SparkBudgetLoad()));
        }
        previousStart_ = start;
        afterRest_ = false;
        // How long a child waits for the first picture: start-up's cost, said once, at the
        // first frame drawn (a window that opens minimised draws none at first).
        if (drawn && !firstShownLogged_) {
            engine::Log::Info(FirstFrameLine(Clock::now() - (Now() - workEnd_)));  // on the real clock
            firstShownLogged_ = true;
        }
        const bool more = !engine::Application::IsQuitRequested() &&
                          !(options_.maxFrames != 0 && frame_ + 1 >= options_.maxFrames);
        if (frame_ == 0 && more) AfterFirstFrame();
        // Refitting waits for the window manager's answer (SDL polls for it), so it comes after
        // the frame is shown.
        sdl_.FitToFrame(frame_);
        ++frame_;
        spent = Now() - start;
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
    // What the first picture need not wait for, done before the next frame reads its input, so
    // that a tap made while the first frame was on its way is heard on the card: the sound
    // card (its opening can take tens of milliseconds) and every glow sprite size (each is also
    // made on first use, so a burst drawn before this looks the same).
    void AfterFirstFrame() {
        if (openAudio_) audio_.Open();
        if (scene_.usesCompositor()) scene_.Warm();
    }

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
            const Clock::time_point from = Now();
            SDL_Event e;
            const bool woken = options_.waitForEvent ? options_.waitForEvent(e, static_cast<int>(waitMs))
                                                     : SDL_WaitEventTimeout(&e, static_cast<int>(waitMs)) == 1;
            const Clock::duration span = Now() - from;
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
        if (!scene_.isSoftware()) workEnd_ = Now();
        SDL_RenderPresent(sdl_.renderer());
        if (scene_.isSoftware()) workEnd_ = Now();
        return true;
    }

    // Holds the loop near the display rate when nothing else does: a minimised window, or a
    // renderer whose vsync is only a flag (SDL's software renderer claims it, and cannot).
    // A frame that took most of the period was held by a real vsync; sleeping more would miss
    // the next one.
    Clock::time_point Now() const { return options_.clock ? options_.clock() : Clock::now(); }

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
    bool firstShownLogged_ = false;
    bool openAudio_ = false;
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
    run->loop = std::make_unique<FrameLoop>(world, run->options, run->sdl, run->audio, false);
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
    // Closed before SDL quits, and before the world (and its mixer) can go; opened by the loop
    // once the first frame is shown.
    AudioDevice audio(world.Audio());
    FrameLoop loop(world, options, sdl, audio, true);
    loop.Run();
    if (audio.isOpen())
        engine::Log::Info("sound: " + std::to_string(audio.underruns()) + " underruns in " +
                          std::to_string(audio.callbacks()) + " callbacks");
    return 0;
}

}  // namespace sdlbackend
