// SPDX-License-Identifier: GPL-3.0-or-later
// The whole toy in a real SDL window (the offscreen driver: a 1024x768 display), the mouse and
// the window's events queued through SDL as a player's and a desktop's would come: the desktop
// child lock (App Pinning on) and the links out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/DesktopLock.h"
#include "backend/sdl/SdlApp.h"
#include "engine/platform/Application.h"
#include "engine/base/Log.h"
#include "engine/store/PreferenceStore.h"
#include "engine/platform/ProcessState.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/ScreenLock.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/AndroidScreenLock.h"
#include "game/GameController.h"
#include "game/GUI/GrownUpGate.h"
#include "game/GameStates/ScenePaths.h"
#include "game/PlayScene.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/WebAddresses.h"
#include "tests/support/TempFolder.h"
#include "toolkit/StateMachine/StateMachine.h"

namespace {

namespace Paths = game::ScenePaths;

// Just inside the window's corners, clockwise from the top-left, as shares of its size.
constexpr struct {
    float x, y;
} kCorners[] = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.95f, 0.95f}, {0.05f, 0.95f}};

SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// A list of things to do, one per frame, each waiting until it can be done (returns false to
// be asked again next frame); the run ends soon after the list is done, or after too many frames.
class Script {
public:
    using Action = std::function<bool()>;
    void Then(Action action) { actions_.push_back(std::move(action)); }
    void Run(std::uint64_t) {
        if (next_ < actions_.size()) {
            if (actions_[next_]()) ++next_;
            return;
        }
        // The last action's events are seen by the frame they were queued in, and one more.
        if (++framesAfter_ >= 2) engine::Application::Quit();
    }
    std::size_t done() const { return next_; }
    std::size_t size() const { return actions_.size(); }

private:
    std::vector<Action> actions_;
    std::size_t next_ = 0;
    int framesAfter_ = 0;
};

class ToyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::ResetProcessState();
        engine::PreferenceStore::ResetForTests();
        engine::PreferenceStore::Open(folder.String());
        engine::Application::SetVersion("2.0.0");
        engine::PreferenceStore::SetString("LastVersionRan", "2.0.0");  // no What's New
        game::SettingsManager::SetScreenPinningMode(true);
        game::SettingsManager::SetFireworksShowMode(false);
        game::AndroidScreenLock::ResetForTests();
        game::GameController::IsEditor = false;
        engine::Log::SetEcho(false);
        engine::ScreenLock::Install(&lock);
        game::RegisterPlayScene();
    }
    void TearDown() override {
        world.reset();
        engine::ScreenLock::Install(nullptr);
        game::AndroidScreenLock::ResetForTests();
        engine::PreferenceStore::ResetForTests();
        unsetenv("SDL_VIDEODRIVER");
    }

    std::string State() const {
        const engine::SceneObject* manager = world->ActiveScene()->Find(Paths::kGamePlayScene);
        return manager ? manager->GetComponent<toolkit::StateMachine>()->CurrentStateName() : "";
    }

    // The left button down in one frame and up in the next, at a share of the window's width and
    // height from its top-left, as the window is when the click comes.
    void ClickAt(float shareX, float shareY) {
        script.Then([shareX, shareY] {
            int w = 0, h = 0;
            SDL_GetWindowSize(TheWindow(), &w, &h);
            Push(SDL_MOUSEBUTTONDOWN, shareX * static_cast<float>(w), shareY * static_cast<float>(h));
            return true;
        });
        script.Then([shareX, shareY] {
            int w = 0, h = 0;
            SDL_GetWindowSize(TheWindow(), &w, &h);
            Push(SDL_MOUSEBUTTONUP, shareX * static_cast<float>(w), shareY * static_cast<float>(h));
            return true;
        });
    }
    // The centre of a control as it is laid out now, in window units from the top-left (the
    // screen's pixels count from the bottom-left).
    static engine::Vector2 WindowPointAtCentreOf(const engine::SceneObject& control) {
        const engine::Rect r = engine::Canvas::Of(control)->ScreenRectOf(*control.GetComponent<engine::RectTransform>());
        int w = 0, h = 0;
        SDL_GetWindowSize(TheWindow(), &w, &h);
        return {r.center().x * static_cast<float>(w) / static_cast<float>(engine::Screen::width()),
                (static_cast<float>(engine::Screen::height()) - r.center().y) * static_cast<float>(h) /
                    static_cast<float>(engine::Screen::height())};
    }
    // A click at the centre of a control, as it is laid out when the click comes.
    void ClickButton(const char* path) {
        // Once the screen has been laid out at the window's size.
        WaitFor([] { return engine::Time::frameCount() >= 2; });
        script.Then([this, path] {
            clickAt = WindowPointAtCentreOf(*world->ActiveScene()->Find(path));
            Push(SDL_MOUSEBUTTONDOWN, clickAt.x, clickAt.y);
            return true;
        });
        script.Then([this] {
            Push(SDL_MOUSEBUTTONUP, clickAt.x, clickAt.y);
            return true;
        });
    }
    void ClickPlay() { ClickButton(Paths::kPlayButton); }
    // Passes the grown-ups' gate as a grown-up does: the mouse held on the number its words ask
    // for until the gate has gone (three seconds of the window's own time).
    void PassGate() {
        WaitFor([this] { return world->ActiveScene()->Find("GrownUpGate") != nullptr; });
        script.Then([this] {
            const engine::SceneObject* gate = world->ActiveScene()->Find("GrownUpGate");
            const std::string& words = gate->Find("Panel/Instructions")->GetComponent<engine::Text>()->text;
            std::string digit;
            for (int i = 0; i < 9; ++i)
                if (words.find(std::string("number ") + game::GrownUpGate::kNumberWords[i] + " ") != std::string::npos)
                    digit = "<b>" + std::to_string(i + 1) + "</b>";
            for (int i = 0; i < game::GrownUpGate::kNumbers; ++i) {
                const engine::SceneObject* button = gate->Find("Panel/Number" + std::to_string(i));
                if (button->Find("Content/Label")->GetComponent<engine::Text>()->text != digit) continue;
                clickAt = WindowPointAtCentreOf(*button);
                Push(SDL_MOUSEBUTTONDOWN, clickAt.x, clickAt.y);
            }
            return true;
        });
        WaitFor([this] { return world->ActiveScene()->Find("GrownUpGate") == nullptr; });
        script.Then([this] {
            Push(SDL_MOUSEBUTTONUP, clickAt.x, clickAt.y);
            return true;
        });
    }
    void CornersClockwise() {
        for (const auto& corner : kCorners) ClickAt(corner.x, corner.y);
    }
    void Focus(Uint8 change) {
        script.Then([change] {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = change;
            e.window.windowID = SDL_GetWindowID(TheWindow());
            SDL_PushEvent(&e);
            return true;
        });
    }
    void WaitFor(std::function<bool()> condition) { script.Then(std::move(condition)); }
    void Note(std::function<void()> note) {
        script.Then([note = std::move(note)] {
            note();
            return true;
        });
    }

    // The toy in a window of that size, its scene made at that size, as the app does.
    int Run(int width, int height, std::uint64_t maxFrames = 240) {
        engine::Screen::SetSize(width, height);
        world = std::make_unique<engine::World>();
        if (!world->LoadScene(game::kPlaySceneName)) return -1;
        sdlbackend::WindowOptions options{.width = width,
                                          .height = height,
                                          .forceSoftware = true,
                                          .maxFrames = maxFrames,
                                          .lock = &lock,
                                          .restWhenStill = false};
        options.onFrame = [this](std::uint64_t frame) { script.Run(frame); };
        return sdlbackend::RunWindowed(*world, options);
    }

    static void Push(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(TheWindow());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        SDL_PushEvent(&e);
    }

    testing_support::TempFolder folder;
    sdlbackend::DesktopLock lock;
    std::unique_ptr<engine::World> world;
    Script script;
    engine::Vector2 clickAt;
};

TEST_F(ToyWindowTest, AfterAnotherWindowHadTheFocusFourCornersStillUnlock) {
    ClickPlay();
    WaitFor([this] { return State() == "PlayState" && lock.IsLocked(); });
    bool grabbed = false;
    Note([&] {
        const Uint32 both = SDL_WINDOW_MOUSE_GRABBED | SDL_WINDOW_KEYBOARD_GRABBED;
        grabbed = (SDL_GetWindowFlags(TheWindow()) & both) == both;
    });
    // Another window takes the focus and the toy gets it back: right before the first corner,
    // and again between the first and the second.
    for (int i = 0; i < 3; ++i) {
        if (i < 2) {
            Focus(SDL_WINDOWEVENT_FOCUS_LOST);
            Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        ClickAt(kCorners[i].x, kCorners[i].y);
    }
    std::string afterThree;
    Note([&] { afterThree = State(); });
    ClickAt(kCorners[3].x, kCorners[3].y);
    WaitFor([this] { return State() == "MenuState"; });
    bool grabbedAfter = true;
    Note([&] {
        grabbedAfter = SDL_GetWindowFlags(TheWindow()) & (SDL_WINDOW_MOUSE_GRABBED | SDL_WINDOW_KEYBOARD_GRABBED);
    });
    bool clickThrough = false;
    Note([&] { clickThrough = SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE); });

    engine::Log::Clear();
    EXPECT_EQ(Run(640, 360), 0);
    ASSERT_EQ(script.done(), script.size()) << "the run stopped in step " << script.done();
    EXPECT_TRUE(grabbed) << "locked, the keyboard and the pointer are the toy's";
    EXPECT_EQ(afterThree, "PlayState");
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(grabbedAfter);
    EXPECT_TRUE(engine::Log::Contains("took it back", engine::LogLevel::Info)) << "the lock answers a focus loss";
    // On X11 SDL drops a click that gives the window the focus unless told not to: that click
    // would be a lost corner.
    EXPECT_TRUE(clickThrough);
}

// Locked, the window goes from an upright window to the landscape display; the corners are
// those of the window as it is then, not as it opened. (The corner areas follow the screen only
// once PlayState takes them again when the screen changes.)
TEST_F(ToyWindowTest, TheWindowChangesSizeWhileLockedAndItsNewCornersUnlockIt) {
    ClickPlay();
    WaitFor([this] { return State() == "PlayState" && lock.IsLocked(); });
    SDL_Rect locked{};
    Note([&] { SDL_GetWindowSize(TheWindow(), &locked.w, &locked.h); });
    CornersClockwise();
    WaitFor([this] { return State() == "MenuState"; });
    SDL_Rect after{};
    Uint32 flagsAfter = 0;
    Note([&] {
        SDL_GetWindowSize(TheWindow(), &after.w, &after.h);
        flagsAfter = SDL_GetWindowFlags(TheWindow());
    });

    EXPECT_EQ(Run(360, 640), 0);
    EXPECT_EQ(locked.w, 1024) << "full screen at the display's size";
    EXPECT_EQ(locked.h, 768);
    ASSERT_EQ(script.done(), script.size()) << "the new corners did not unlock it (step " << script.done() << ")";
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(flagsAfter & SDL_WINDOW_FULLSCREEN);
    EXPECT_FALSE(flagsAfter & (SDL_WINDOW_MOUSE_GRABBED | SDL_WINDOW_KEYBOARD_GRABBED));
    EXPECT_EQ(after.w, 360) << "the window comes back as it was";
    EXPECT_EQ(after.h, 640);
}

// With no browser to hand them to (no xdg-open on PATH), the links say so once each.
TEST_F(ToyWindowTest, TheLinksGoToTheSystemsBrowserAndWithoutOneEachSaysSoOnce) {
    const char* oldPath = std::getenv("PATH");
    const std::string kept = oldPath ? oldPath : "";
    setenv("PATH", folder.String().c_str(), 1);
    ClickButton(Paths::kPrivacyPolicyButton);
    PassGate();
    ClickButton(Paths::kCreditsButton);
    WaitFor([this] { return State() == "CreditsState"; });
    ClickButton(Paths::kMerrowbellButton);
    PassGate();
    ClickButton(Paths::kDandlewickButton);
    PassGate();
    // Then the window is closed, as a user closes it.
    script.Then([] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return true;
    });
    engine::Log::Clear();
    const int status = Run(640, 360, 1'000'000);
    setenv("PATH", kept.c_str(), 1);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(script.done(), script.size()) << "the run stopped in step " << script.done();
    std::vector<std::string> said;
    for (const engine::LogEntry& entry : engine::Log::Entries())
        if (entry.level == engine::LogLevel::Warning && entry.message.find("cannot open ") == 0)
            said.push_back(entry.message.substr(0, entry.message.find(' ', 12)));
    EXPECT_EQ(said, (std::vector<std::string>{std::string("cannot open ") + game::WebAddresses::kPrivacyPolicy,
                                              std::string("cannot open ") + game::WebAddresses::kMerrowbellChannel,
                                              std::string("cannot open ") + game::WebAddresses::kDandlewickChannel}));
    EXPECT_FALSE(engine::Log::Contains("would open")) << "no handler was installed";
}

}  // namespace
