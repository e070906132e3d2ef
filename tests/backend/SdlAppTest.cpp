// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SdlApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdl/DesktopLock.h"
#include "backend/sdl/OffscreenCanvas.h"
#include "backend/sdl/WindowPlacement.h"

#include "engine/platform/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

// Sets (or, with nullptr, removes) an environment variable for one scope.
class Environment {
public:
    Environment(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // empty optional means the variable was not set, which is not the same as set to an empty
        // string.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Runs on an early return too, such as a failed ASSERT or a skip, so later tests find the
    // environment as it was.
    ~Environment() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

struct VideoDriver : Environment {
    explicit VideoDriver(const char* name) : Environment("SDL_VIDEODRIVER", name) {}
};

struct QuitCounter : engine::Behaviour {
    // Static, so the count outlives the world and carries over between runs; a test has to set it
    // to zero before its run.
    static inline int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

class SdlAppTest : public ::testing::Test {
protected:
    static void Push(const SDL_Event& e) {
        // SDL_PushEvent takes a non-const pointer and copies the event into its queue, so a local
        // copy is enough.
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
    }
    testing_support::TestWorld world;
};

TEST_F(SdlAppTest, WithoutADisplayItSaysSoAndFails) {
    VideoDriver driver("no-such-display");
    engine::Log::Clear();
    EXPECT_NE(sdlbackend::RunWindowed(world.world, {.maxFrames = 3}), 0);
    EXPECT_TRUE(engine::Log::Contains("cannot open a display", engine::LogLevel::Error));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
    // A mask of 0 asks about every subsystem, so this shows that the failed start left none of
    // them running.
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

// SDL falls back to a driver that draws nowhere when there is no display at all.
TEST_F(SdlAppTest, NoDisplayAtAllIsNotMistakenForOne) {
    VideoDriver driver(nullptr);
    Environment x11("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    std::string fallback;
    // A trial start finds out which driver SDL picks here. The name is copied before SDL_Quit, and
    // a start that fails leaves it empty, which counts as no display as well.
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        fallback = SDL_GetCurrentVideoDriver();
        SDL_Quit();
    }
    if (!fallback.empty() && fallback != "offscreen" && fallback != "dummy")
        GTEST_SKIP() << "this machine has a display without DISPLAY: " << fallback;
    engine::Log::Clear();
    EXPECT_NE(sdlbackend::RunWindowed(world.world, {.maxFrames = 3}), 0);
    EXPECT_TRUE(engine::Log::Contains("cannot open a display", engine::LogLevel::Error));
    EXPECT_EQ(engine::Time::frameCount(), 0u);
}

TEST_F(SdlAppTest, RunsFramesAtTheDrawableSizeEvenInATinyWindow) {
    VideoDriver driver("offscreen");
    const struct {
        int width, height;
    } sizes[] = {{320, 200}, {1, 1}};
    for (const auto& size : sizes) {
        testing_support::TestWorld w;
        w.AddCamera();
        // Only the difference is checked below, so frames counted earlier do not matter.
        const std::uint64_t before = engine::Time::frameCount();
        EXPECT_EQ(sdlbackend::RunWindowed(
                      w.world, {.width = size.width,
                                .height = size.height,
                                .forceSoftware = true,
                                .maxFrames = 4,
                                .restWhenStill = false}),
                  0);
        EXPECT_EQ(engine::Time::frameCount() - before, 4u);
        EXPECT_EQ(engine::Screen::width(), size.width);
        EXPECT_EQ(engine::Screen::height(), size.height);
    }
}

// The run's only window (SDL numbers windows from 1).
SDL_Window* TheWindow() {
    // Ids 1 to 63 are tried, and the result is null when none of them is a window, as before the
    // run has opened one.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

TEST_F(SdlAppTest, AWindowResizedToOnePixelAndBackKeepsRunningAtItsNewSize) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    int tinyWidth = 0, laterWidth = 0, laterHeight = 0;
    sdlbackend::WindowOptions options{
        .width = 320, .height = 200, .forceSoftware = true, .maxFrames = 8, .restWhenStill = false};
    // Each resize gets two frames to take effect before it is read: 1 by 1 is set in frame 2 and
    // read in 4, 300 by 150 is set in 4 and read in 6. A failed ASSERT in here leaves only the
    // callback, not the run.
    options.onFrame = [&](std::uint64_t frame) {
        SDL_Window* window = TheWindow();
        ASSERT_NE(window, nullptr);
        if (frame == 2) SDL_SetWindowSize(window, 1, 1);
        if (frame == 4) {
            tinyWidth = engine::Screen::width();
            SDL_SetWindowSize(window, 300, 150);
        }
        if (frame == 6) {
            laterWidth = engine::Screen::width();
            laterHeight = engine::Screen::height();
        }
    };
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_EQ(tinyWidth, 1);
    EXPECT_EQ(laterWidth, 300);
    EXPECT_EQ(laterHeight, 150);
}

TEST_F(SdlAppTest, WithoutASizeTheWindowFitsTheDisplayAndASizeAskedForIsKept) {
    VideoDriver driver("offscreen");  // a 1024x768 display: the toy's own 1280x720 would not fit
    const struct {
        int width, height;
    } asked[] = {{0, 0}, {300, 200}};
    for (const auto& size : asked) {
        testing_support::TestWorld w;
        w.AddCamera();
        SDL_Rect usable{}, window{};
        Uint32 flags = 0;
        sdlbackend::WindowOptions options{
            .width = size.width, .height = size.height, .forceSoftware = true, .maxFrames = 2, .restWhenStill = false};
        options.onFrame = [&](std::uint64_t) {
            SDL_GetDisplayUsableBounds(0, &usable);
            SDL_GetWindowPosition(TheWindow(), &window.x, &window.y);
            SDL_GetWindowSize(TheWindow(), &window.w, &window.h);
            flags = SDL_GetWindowFlags(TheWindow());
        };
        EXPECT_EQ(sdlbackend::RunWindowed(w.world, options), 0);
        ASSERT_GT(usable.w, 0);
        EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
        EXPECT_EQ(engine::Screen::width(), window.w);
        if (size.width > 0) {
            EXPECT_EQ(window.w, size.width);
            EXPECT_EQ(window.h, size.height);
            continue;
        }
        const sdlbackend::WindowArea fitted = sdlbackend::PlaceWindow(
            {usable.x, usable.y, usable.w, usable.h}, sdlbackend::kAssumedFrame);
        EXPECT_EQ((sdlbackend::WindowArea{window.x, window.y, window.w, window.h}), fitted);
        EXPECT_LE(window.y + window.h, usable.y + usable.h);
        EXPECT_LT(window.w, 1024);
    }
}

TEST_F(SdlAppTest, ATapIsOneTouchAndNotAlsoAClick) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    // Both start at values the expectations reject, so the test cannot pass if frame 2 never
    // comes.
    int touchesSeen = -1;
    bool mouseSeen = true;
    sdlbackend::WindowOptions options{
        .width = 320, .height = 200, .forceSoftware = true, .maxFrames = 3, .restWhenStill = false};
    options.onFrame = [&](std::uint64_t frame) {
        if (frame == 1) {
            SDL_Event finger{};
            finger.type = SDL_FINGERDOWN;
            finger.tfinger.touchId = 1;
            finger.tfinger.fingerId = 9;
            finger.tfinger.x = 0.5f;
            finger.tfinger.y = 0.5f;
            Push(finger);
            SDL_Event click{};
            click.type = SDL_MOUSEBUTTONDOWN;
            // SDL marks the mouse events it makes from touches with this id. Pushing one by hand
            // after the finger event imitates the pair that a single tap can yield.
            click.button.which = SDL_TOUCH_MOUSEID;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = SDL_PRESSED;
            Push(click);
        }
        if (frame == 2) {
            touchesSeen = engine::Input::touchCount();
            mouseSeen = engine::Input::GetMouseButton(0);
        }
    };
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_EQ(touchesSeen, 1);
    EXPECT_FALSE(mouseSeen);
    // Finger positions run from 0 to 1 across the window, so 0.5 of 320 is 160. No finger-up event
    // is sent, so the touch is still there after the run.
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).position.x, 160);
}

TEST_F(SdlAppTest, WithoutASoundCardTheRunIsSilentWithOneWarningAndSoundsStillEnd) {
    VideoDriver driver("offscreen");
    Environment audio("SDL_AUDIODRIVER", "dummy");
    world.AddCamera();
    auto& source = world.scene.CreateObject("Sound").AddComponent<engine::AudioSource>();
    source.clip = std::make_shared<engine::AudioClip>("short", std::vector<float>(480, 0.5f), 48000);  // 10 ms
    bool playedAtFirst = false;
    sdlbackend::WindowOptions options{
        .width = 320, .height = 200, .forceSoftware = true, .maxFrames = 30, .restWhenStill = false};
    options.onFrame = [&](std::uint64_t frame) {
        if (frame == 1) source.Play();
        // Playing in frame 2 proves that the sound had begun, so silence after the run means that
        // it ended and not that it never started.
        if (frame == 2) playedAtFirst = source.isPlaying();
    };
    engine::Log::Clear();
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_TRUE(playedAtFirst);
    EXPECT_FALSE(source.isPlaying());  // 28 paced frames are far more than 10 ms
    // The log is cleared just before the run, so an exact count also rules out a warning repeated
    // in each frame.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(engine::Log::Contains("no sound", engine::LogLevel::Warning));
}

// The card opens once the first frame is shown: a sound asked for before (in the first frame,
// as a tap that came with the window would) is played on it from its start to its end.
TEST_F(SdlAppTest, ASoundOfTheFirstFrameIsPlayedOnTheCardInFull) {
    VideoDriver driver("offscreen");
    const std::filesystem::path played = std::filesystem::path(testing::TempDir()) / "first-frame-sound.raw";
    std::filesystem::remove(played);
    Environment audio("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", played.c_str());
    world.AddCamera();
    auto& source = world.scene.CreateObject("Sound").AddComponent<engine::AudioSource>();
    constexpr int kClipFrames = 480;  // 10 ms
    source.clip = std::make_shared<engine::AudioClip>("short", std::vector<float>(kClipFrames, 0.5f), 48000);
    bool played0 = false;
    sdlbackend::WindowOptions options{
        .width = 320, .height = 200, .forceSoftware = true, .maxFrames = 600, .restWhenStill = false};
    options.onFrame = [&](std::uint64_t frame) {
        if (frame == 0) source.Play();
        if (frame == 1) played0 = source.isPlaying();
        // Its end is told by the card's callback: the whole clip went through it.
        if (frame > 1 && !source.isPlaying()) engine::Application::Quit();
    };
    engine::Log::Clear();
    ASSERT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_TRUE(played0);
    ASSERT_TRUE(engine::Log::Contains("sound: disk", engine::LogLevel::Info));
    std::ifstream in(played, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Float stereo, as the device asks for. The card's first frames are the clip's, from its
    // start (a fade-in from silence: its first frame is silent) to its end, and nothing after.
    int heard = 0, last = -1;
    for (std::size_t at = 0; at + 2 * sizeof(float) <= bytes.size(); at += 2 * sizeof(float)) {
        float left = 0, right = 0;
        std::memcpy(&left, bytes.data() + at, sizeof left);
        std::memcpy(&right, bytes.data() + at + sizeof left, sizeof right);
        if (left == 0 && right == 0) continue;
        ++heard;
        last = static_cast<int>(at / (2 * sizeof(float)));
    }
    EXPECT_EQ(last, kClipFrames - 1);
    EXPECT_EQ(heard, kClipFrames - 1);
}

// The glow sprites are all made once the first frame is shown, and each on first use before:
// a burst in the very first frame looks as it does off-screen with every sprite made.
TEST_F(SdlAppTest, TheFirstFramesBurstIsDrawnInFull) {
    VideoDriver driver("offscreen");
    const struct {
        int width, height;
    } sizes[] = {{640, 360}, {360, 640}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        testing_support::TestWorld w(5, size.width, size.height);
        w.AddCamera().backgroundColor = {0, 0, 0, 1};
        w.AddStillStandingBurst(60, 3, 0.6f);
        int differing = -1, sparks = 0;
        sdlbackend::WindowOptions options{.width = size.width,
                                          .height = size.height,
                                          .forceSoftware = true,
                                          .maxFrames = 2,
                                          .restWhenStill = false};
        // Before the second frame's input and step: the window still shows the first frame.
        options.onFrame = [&](std::uint64_t frame) {
            if (frame != 1) return;
            SDL_Surface* shown = SDL_GetWindowSurface(TheWindow());
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->w, size.width);
            sdlbackend::OffscreenCanvas expected(shown->w, shown->h);
            ASSERT_TRUE(expected.ok());
            expected.Warm();
            expected.Draw(w.world);
            sparks = expected.sparksDrawn();
            SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB888, 0);
            ASSERT_NE(rgb, nullptr);
            differing = 0;
            for (int y = 0; y < rgb->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rgb->pixels) +
                                                                         static_cast<std::ptrdiff_t>(y) * rgb->pitch);
                for (int x = 0; x < rgb->w; ++x) differing += (row[x] & 0xFFFFFF) != expected.PixelAt(x, y);
            }
            SDL_FreeSurface(rgb);
        };
        EXPECT_EQ(sdlbackend::RunWindowed(w.world, options), 0);
        EXPECT_GT(sparks, 30);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(SdlAppTest, ClosingTheWindowEndsTheLoopAndTellsTheBehaviours) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    world.scene.CreateObject("Listener").AddComponent<QuitCounter>();
    QuitCounter::quits = 0;
    std::uint64_t frames = 0;
    sdlbackend::WindowOptions options{.forceSoftware = true, .maxFrames = 100, .restWhenStill = false};
    options.onFrame = [&](std::uint64_t frame) {
        // The last callback's number plus one. Quit is pushed in frame 2, so a final 3 means that
        // no callback came for frame 3, though 100 frames were allowed.
        frames = frame + 1;
        if (frame == 2) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            Push(quit);
        }
    };
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_EQ(frames, 3u);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(QuitCounter::quits, 1);
}

TEST_F(SdlAppTest, WhileTheChildLockIsOnClosingIsIgnoredAndOnceOffItEndsTheRun) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    // The options hold only a pointer to the lock, so it has to outlive the run.
    sdlbackend::DesktopLock lock;
    lock.Lock();  // before the window exists: applied when it opens
    std::uint64_t frames = 0;
    bool fullscreenWhileLocked = false, fullscreenAfter = true;
    sdlbackend::WindowOptions options{.forceSoftware = true, .maxFrames = 100, .lock = &lock, .restWhenStill = false};
    options.onFrame = [&](std::uint64_t frame) {
        frames = frame + 1;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // These two come while the lock is on and must not end the run. The lock goes off in frame
        // 5, and the quit pushed in frame 7 does end it, which leaves frames at 8.
        if (frame == 2 || frame == 3) Push(quit);  // the close button, Alt+F4
        if (frame == 5) {
            // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this mask
            // matches either kind of fullscreen, and the single bit below is enough to show that
            // both are off. The second read comes straight after Unlock, so the window has to
            // leave fullscreen within that call.
            fullscreenWhileLocked = SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            lock.Unlock();  // the four corners
            fullscreenAfter = SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN;
        }
        if (frame == 7) Push(quit);
    };
    engine::Log::Clear();
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_EQ(frames, 8u);
    EXPECT_TRUE(fullscreenWhileLocked);
    EXPECT_FALSE(fullscreenAfter);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(engine::Log::Contains("closing is ignored", engine::LogLevel::Info));
}

// Raises a signal as its first frame ends, so that it comes while the loop rests.
struct Raiser : engine::Behaviour {
    void LateUpdate() override {
        // raise runs the handler before it returns. The run must have installed one by its first
        // frame, since the default action of SIGTERM would end the whole test process.
        if (engine::Time::frameCount() == 1) std::raise(SIGTERM);
    }
};

TEST_F(SdlAppTest, ASignalEndsTheRunEvenWhileLockedAndAtRest) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    world.scene.CreateObject("Raiser").AddComponent<Raiser>();
    sdlbackend::DesktopLock lock;
    lock.Lock();
    std::uint64_t frames = 0;
    sdlbackend::WindowOptions options{.forceSoftware = true, .maxFrames = 100, .lock = &lock};
    options.onFrame = [&](std::uint64_t frame) { frames = frame + 1; };
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    EXPECT_EQ(frames, 2u);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

// The loop's clock for a test: a millisecond passes at every reading, and a rest's wait passes
// exactly the time it asks for, at once, so frame times are the same on any machine.
struct TestClock {
    std::chrono::steady_clock::time_point now{};
    void Attach(sdlbackend::WindowOptions& options) {
        options.clock = [this] { return now += std::chrono::milliseconds(1); };
        options.waitForEvent = [this](SDL_Event& event, int milliseconds) {
            now += std::chrono::milliseconds(milliseconds);
            return SDL_PollEvent(&event) == 1;
        };
    }
    double Seconds() const { return std::chrono::duration<double>(now.time_since_epoch()).count(); }
};

// Waits a few times for the given seconds, noting each frame it resumes in and its frame time.
struct Waiter : engine::Behaviour {
    double seconds = 0.25;
    int waits = 2;
    const TestClock* clock = nullptr;
    std::vector<std::uint64_t> frames;
    std::vector<float> frameTimes;
    double gameSeconds = 0, clockSeconds = 0;  // from Start to the last resume
    void Start() override { StartRoutine(Run()); }
    engine::Routine Run() {
        const double gameStart = engine::Time::time();
        const double clockStart = clock->Seconds();
        for (int i = 0; i < waits; ++i) {
            co_await engine::Wait::Seconds(seconds);
            frames.push_back(engine::Time::frameCount());
            frameTimes.push_back(engine::Time::deltaTime());
        }
        gameSeconds = engine::Time::time() - gameStart;
        clockSeconds = clock->Seconds() - clockStart;
        engine::Application::Quit();  // nothing is due any more: the loop would rest for good
    }
};

TEST_F(SdlAppTest, AtRestTheLoopRunsNoFramesUntilWhatIsDueAndTheFrameAfterHasAFramesTime) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    TestClock clock;
    auto& waiter = world.scene.CreateObject("Waiter").AddComponent<Waiter>();
    waiter.clock = &clock;
    // Frames: the start, the first resume, the second (and any a window event asks for); with
    // a 60 Hz loop and no rest, the half second would take some thirty.
    sdlbackend::WindowOptions options{.forceSoftware = true, .maxFrames = 100};
    clock.Attach(options);
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    ASSERT_EQ(waiter.frames.size(), 2u);
    EXPECT_LE(waiter.frames[1], 6u) << "frames ran while nothing moved";
    EXPECT_GE(engine::Time::time(), 0.5);
    // A frame reads the clock a few times (a millisecond each); a rest is 0.25 s of it.
    for (const float dt : waiter.frameTimes) EXPECT_LT(dt, 0.05f) << "the frame after a rest took the rest's time";
    // Nor does the game clock run ahead of the loop's: a rest is passed on once.
    EXPECT_LE(waiter.gameSeconds, waiter.clockSeconds + 1e-6);
}

// Touches the screen, through SDL's queue, as its frame ends, so the loop is at rest when it comes.
struct LateToucher : engine::Behaviour {
    std::uint64_t atFrame = 1;
    std::uint64_t touchedFrame = 0, seenFrame = 0;
    void LateUpdate() override {
        // This check stands before the early return because the touch arrives in a later frame
        // than atFrame. Behind it, the check would run only in the frame that sends the touch, and
        // before the sending, so Quit would not be reached.
        if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) {
            seenFrame = engine::Time::frameCount();
            engine::Application::Quit();
        }
        if (engine::Time::frameCount() != atFrame) return;
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.touchId = 1;
        finger.tfinger.fingerId = 4;
        finger.tfinger.x = 0.5f;
        finger.tfinger.y = 0.5f;
        SDL_PushEvent(&finger);
        touchedFrame = atFrame;
    }
};

TEST_F(SdlAppTest, AtRestATouchIsSeenInTheVeryNextFrame) {
    VideoDriver driver("offscreen");
    world.AddCamera();
    auto& toucher = world.scene.CreateObject("Toucher").AddComponent<LateToucher>();
    sdlbackend::WindowOptions options{.forceSoftware = true, .maxFrames = 100};
    EXPECT_EQ(sdlbackend::RunWindowed(world.world, options), 0);
    ASSERT_EQ(toucher.touchedFrame, 1u);
    // Sent in frame 1 and seen in frame 2: the event has to break the rest, and the frame it
    // starts has to include it already.
    EXPECT_EQ(toucher.seenFrame, 2u);
}

}  // namespace
