// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/FireworksShowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Input.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/assets/Resources.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/core/Time.h"
#include "game/FireworkController.h"
#include "game/RoundFirework.h"
#include "tests/support/TestWorld.h"

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vector2;

namespace {

constexpr float kFrame = 0.125f;  // sums exactly, so launch times land on the delays exactly

struct Launch {
    float time;
    Vector2 at;
    float pauseAfter;  // the pause drawn when it was launched
};

// 1000 x 500 pixels under the usual camera: the view is x in [-10, 10], y in [-5, 5].
class FireworksShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterRoundFirework();
        camera = &world.AddCamera();
        Input::SetTouchSupported(true);
        show = &world.scene.CreateObject("PlayPanel").AddComponent<game::FireworksShowController>();
    }

    // Steps frame by frame and returns the show fireworks that appeared.
    std::vector<Launch> Run(float seconds, float dt = kFrame) {
        std::vector<Launch> launches;
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.Step(1, dt);
            for (const auto& root : world.scene.roots()) {
                const auto* firework = root->GetComponent<game::FireworkController>();
                if (!firework || !seen.insert(Key(firework->Id())).second) continue;
                launches.push_back({Now(), root->transform().position().xy(), show->nextFirework()});
            }
        }
        return launches;
    }
    static std::uint64_t Key(engine::ObjectId id) { return (std::uint64_t{id.generation} << 32) | id.index; }
    static float Now() { return static_cast<float>(engine::Time::time()); }
    void Finger(TouchPhase phase) { Input::Enqueue(InputEvent::TouchAt(3, phase, 500, 250)); }
    std::size_t LiveFireworks() const {
        std::size_t count = 0;
        for (const auto& root : world.scene.roots())
            if (root->GetComponent<game::FireworkController>() && !root->IsDestroyRequested()) ++count;
        return count;
    }

    testing_support::TestWorld world;
    engine::Camera* camera = nullptr;
    game::FireworksShowController* show = nullptr;
    std::set<std::uint64_t> seen;
};

TEST_F(FireworksShowTest, WhenIdleItLaunchesAtRandomPlacesOfTheViewEachAfterThePauseDrawnBefore) {
    show->IsEnabled = true;
    const float dt = 1.0f / 16;
    const auto launches = Run(12, dt);
    ASSERT_GE(launches.size(), 10u);
    // Strictly after the idle time: not in the frame that lands on it.
    EXPECT_EQ(launches.front().time, 2.5f + dt);
    std::set<float> pauses, xs;
    for (std::size_t i = 0; i < launches.size(); ++i) {
        SCOPED_TRACE(i);
        const Launch& l = launches[i];
        EXPECT_GE(l.at.x, -10);
        EXPECT_LE(l.at.x, 10);
        EXPECT_GE(l.at.y, -5);
        EXPECT_LE(l.at.y, 5);
        EXPECT_GE(l.pauseAfter, 0.1f);
        EXPECT_LE(l.pauseAfter, 0.7f);
        pauses.insert(l.pauseAfter);
        xs.insert(l.at.x);
        if (i == 0) continue;
        const Launch& before = launches[i - 1];
        const float gap = l.time - before.time;
        EXPECT_GT(gap, before.pauseAfter);
        EXPECT_LE(gap, before.pauseAfter + dt + 1e-4f);
    }
    EXPECT_GT(pauses.size(), launches.size() / 2);
    EXPECT_GT(xs.size(), launches.size() / 2);
}

TEST_F(FireworksShowTest, APauseThatEndsOnAFrameWaitsOneFrameMore) {
    show->IsEnabled = true;
    show->StartDelay = 1;
    show->RandomDelay = {0.25f, 0.25f};
    const auto launches = Run(2.5f);
    std::vector<float> times;
    for (const Launch& l : launches) times.push_back(l.time);
    EXPECT_EQ(times, (std::vector<float>{1.125f, 1.5f, 1.875f, 2.25f}));
}

// Whether the finger or the mouse's left button is down, the show waits for StartDelay after
// the last frame that reported it (its lift included).
TEST_F(FireworksShowTest, ATouchStopsTheShowInItsOwnFrameAndItResumesStartDelayAfterTheLastTouchedFrame) {
    struct Case {
        const char* name;
        bool touchScreen;
    };
    for (const Case c : {Case{"finger", true}, Case{"mouse button", false}}) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld run;
        run.AddCamera();
        Input::SetTouchSupported(c.touchScreen);
        auto& controller = run.scene.CreateObject("PlayPanel").AddComponent<game::FireworksShowController>();
        controller.IsEnabled = true;
        controller.StartDelay = 1;
        auto launchesIn = [&](int frames) {
            const long long before = game::FireworkController::LaunchedCount();
            run.Step(frames, kFrame);
            return game::FireworkController::LaunchedCount() - before;
        };
        auto press = [&](bool down) {
            if (c.touchScreen)
                Input::Enqueue(InputEvent::TouchAt(3, down ? TouchPhase::Began : TouchPhase::Ended, 500, 250));
            else
                Input::Enqueue(InputEvent::Mouse(0, down, 500, 250));
        };
        ASSERT_EQ(launchesIn(8), 0);
        ASSERT_EQ(launchesIn(1), 1);  // at 1.125
        ASSERT_GE(launchesIn(8), 1);
        press(true);
        EXPECT_EQ(launchesIn(1), 0);
        EXPECT_EQ(launchesIn(16), 0);
        press(false);
        EXPECT_EQ(launchesIn(1), 0);  // the lift is still a touch
        const float lifted = Now();
        EXPECT_EQ(launchesIn(8), 0);  // up to lifted + StartDelay exactly
        EXPECT_EQ(Now(), lifted + 1);
        EXPECT_EQ(launchesIn(1), 1);
    }
}

// Entering play long after the last touch it saw, the show starts in its first frame, unless
// a finger is on the screen then. While it was off it did not look at the touches.
TEST_F(FireworksShowTest, SwitchedOnAfterTheIdleTimeItStartsAtOnceUnlessAFingerIsDown) {
    for (const bool fingerDown : {false, true}) {
        SCOPED_TRACE(fingerDown);
        testing_support::TestWorld run;
        run.AddCamera();
        Input::SetTouchSupported(true);
        auto& controller = run.scene.CreateObject("PlayPanel").AddComponent<game::FireworksShowController>();
        run.Step(16, kFrame);
        Finger(TouchPhase::Began);  // at 2.125, while the show is off
        run.Step(4, kFrame);
        if (!fingerDown) Finger(TouchPhase::Ended);
        run.Step(4, kFrame);
        ASSERT_EQ(Now(), 3);
        controller.IsEnabled = true;
        const long long before = game::FireworkController::LaunchedCount();
        run.Step(1, kFrame);
        EXPECT_EQ(game::FireworkController::LaunchedCount() - before, fingerDown ? 0 : 1);
        EXPECT_EQ(controller.lastTouch(), fingerDown ? Now() : 0);
    }
}

TEST_F(FireworksShowTest, TheLaunchAreaFollowsTheViewWhenTheScreenTurnsOrIsResized) {
    world.Step(1, kFrame);
    const engine::Rect start = show->worldRect();
    EXPECT_NEAR(start.x, -10, 1e-4);
    EXPECT_NEAR(start.y, -5, 1e-4);
    EXPECT_NEAR(start.width, 20, 1e-4);
    EXPECT_NEAR(start.height, 10, 1e-4);
    show->IsEnabled = true;
    // The game's own shapes, the screen changed under a running show: every burst opens in the
    // upper half of the view as it is now, far enough in that all of it is on the screen (where
    // the view is narrower than a burst, on its middle line), and they spread over that area,
    // not over the old view's.
    const float reach = game::FireworksShowController::kBurstReach;
    const struct {
        int width, height;
    } screens[] = {{390, 844}, {844, 390}, {1080, 2400}, {768, 1024}, {1920, 1080}, {2400, 600}, {500, 1000}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        engine::Screen::SetSize(screen.width, screen.height);
        const float halfHeight = 5, halfWidth = halfHeight * static_cast<float>(screen.width) / static_cast<float>(screen.height);
        const float room = std::max(0.0f, halfWidth - reach);  // how far from the middle a centre may be
        const auto launches = Run(12);
        ASSERT_GE(launches.size(), 10u);
        float widest = 0, lowest = halfHeight, highest = 0;
        for (const Launch& l : launches) {
            EXPECT_LE(std::abs(l.at.x), room + 1e-4f);
            EXPECT_GE(l.at.y, -1e-4f) << "below the middle of the sky";
            EXPECT_LE(l.at.y, halfHeight - reach + 1e-4f) << "its top would leave the screen";
            widest = std::max(widest, std::abs(l.at.x));
            lowest = std::min(lowest, l.at.y);
            highest = std::max(highest, l.at.y);
        }
        EXPECT_GE(widest, room / 2);
        EXPECT_GT(highest - lowest, (halfHeight - reach) / 2);
        EXPECT_NEAR(show->worldRect().width, 2 * halfWidth, 1e-3f);
    }
}

// The reach the show keeps from the edges is the template's: bursts watched over their whole
// lives never have a spark farther sideways or upwards from their centre (downwards they droop
// farther, into the lower half of the sky that the show leaves free).
TEST_F(FireworksShowTest, NoSparkOfABurstGoesFartherThanTheReachTheShowKeepsFree) {
    float farthest = 0;
    for (int round = 0; round < 20; ++round) {  // strengths drawn at random: the strongest among them
        const engine::ObjectTemplate* burst = engine::Resources::LoadTemplate(game::kRoundFireworkPath);
        // Held by reference: the firework destroys itself at the end of its life.
        const engine::Ref<engine::ParticleSystem> particles =
            engine::Instantiate(burst, {0, 0, 0}, engine::Quaternion::identity())->GetComponent<engine::ParticleSystem>();
        ASSERT_TRUE(particles);
        std::vector<engine::Particle> sparks;
        for (int frame = 0; frame < 90; ++frame) {
            world.Step(1, 1.0f / 60);
            if (!particles) break;
            particles->GetParticles(sparks);
            for (const engine::Particle& p : sparks)
                farthest = std::max({farthest, std::abs(p.position.x), p.position.y});
        }
        world.Step(60, 1.0f / 30);  // the burst ends
    }
    EXPECT_GT(farthest, game::FireworksShowController::kBurstReach * 0.6f) << "the bursts were measured";
    EXPECT_LE(farthest, game::FireworksShowController::kBurstReach);
}

TEST_F(FireworksShowTest, SwitchedOffItStopsAtOnceAndItsFireworksLiveOutTheirLives) {
    show->IsEnabled = true;
    ASSERT_FALSE(Run(3).empty());
    show->IsEnabled = false;
    const std::size_t alive = LiveFireworks();
    ASSERT_GT(alive, 0u);
    const auto afterwards = Run(0.25f);
    EXPECT_TRUE(afterwards.empty());
    EXPECT_EQ(LiveFireworks(), alive);  // none lives shorter than 0.8 s
    EXPECT_TRUE(Run(5).empty());
    EXPECT_EQ(LiveFireworks(), 0u);
}

// A scene without a main camera has no view to take: the show says so and launches at the
// origin rather than fail.
TEST(FireworksShowWithoutCameraTest, LaunchesAtTheOriginAndSaysWhy) {
    testing_support::TestWorld world;
    game::RegisterRoundFirework();
    auto& show = world.scene.CreateObject("PlayPanel").AddComponent<game::FireworksShowController>();
    show.IsEnabled = true;
    world.Step(24, kFrame);
    EXPECT_TRUE(engine::Log::Contains("FireworksShowController: no main camera", engine::LogLevel::Warning));
    std::size_t launched = 0;
    for (const auto& root : world.scene.roots()) {
        if (!root->GetComponent<game::FireworkController>()) continue;
        ++launched;
        EXPECT_EQ(root->transform().position(), engine::Vector3(0, 0, 0));
    }
    EXPECT_GE(launched, 1u);
}

// A world left alone rests; the show must wake it for its launches: the first StartDelay after
// the last touch, the next after the pause drawn with the one before.
TEST_F(FireworksShowTest, AtRestItWakesTheWorldInTimeForEachLaunch) {
    show->IsEnabled = true;
    Finger(TouchPhase::Began);
    Run(0.5);
    Finger(TouchPhase::Ended);
    Run(2 * kFrame);  // ended, then gone
    ASSERT_TRUE(world.world.IsAtRest());
    EXPECT_NEAR(world.world.SecondsUntilDue(), show->lastTouch() + show->StartDelay - Now(), 1e-6);
    // Rest until due, then one frame, as the window loop does.
    world.world.PassRest(world.world.SecondsUntilDue());
    const auto first = Run(kFrame);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GT(first[0].time, show->lastTouch() + show->StartDelay);
    // Its firework and what it left (the vibration's wait) gone, so that only the show is due.
    for (const auto& root : world.scene.roots())
        if (root.get() != &show->sceneObject() && root.get() != &camera->sceneObject()) engine::Destroy(*root);
    Run(kFrame);
    ASSERT_TRUE(world.world.IsAtRest());
    EXPECT_NEAR(world.world.SecondsUntilDue(), first[0].time + first[0].pauseAfter - Now(), 1e-6);
    world.world.PassRest(world.world.SecondsUntilDue());
    EXPECT_EQ(Run(kFrame).size(), 1u);
}

}  // namespace
