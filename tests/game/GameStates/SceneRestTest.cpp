// SPDX-License-Identifier: GPL-3.0-or-later
// The rest in the toy's own scene: what wakes it (a touch, a fade, a show launch) and when it
// may rest (the menu after the splash; play without the show once the directions have faded).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/FireworkController.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/support/ScreensFixture.h"

namespace {

namespace Paths = game::ScenePaths;
using game::SettingsManager;

constexpr double kNever = std::numeric_limits<double>::infinity();

class SceneRestTest : public testing_support::ScreensFixture {
protected:
    bool AtRest() { return World().IsAtRest(); }
    double Due() { return World().SecondsUntilDue(); }
    // As the window loop: rest until due, then a frame.
    void RestThenFrame() {
        ASSERT_TRUE(AtRest());
        World().PassRest(Due());
        Step(1);
    }
    // Frames until the world rests; false when it did not within the given seconds.
    bool StepUntilAtRest(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (AtRest()) return true;
            Step(1);
        }
        return AtRest();
    }
    // The start, with the splash gone, resting as the window loop would.
    void StartAndSettle() {
        SeenThisVersion();
        Start();
        for (int i = 0; i < 10 * 64 && !(AtRest() && Due() == kNever); ++i) {
            if (AtRest()) World().PassRest(Due());
            Step(1);
        }
        ASSERT_EQ(Due(), kNever);
    }
};

TEST_F(SceneRestTest, TheMenuRestsThroughTheSplashWaitWakesForItsFadeAndRestsForGoodAfter) {
    SeenThisVersion();
    Start();
    ASSERT_EQ(State(), "MenuState");
    ASSERT_TRUE(AtRest()) << "the splash only waits";
    const double due = Due();
    EXPECT_GT(due, 2);
    EXPECT_LT(due, 3.01);
    RestThenFrame();
    EXPECT_LT(Group(Paths::kSplash).alpha, 1);
    EXPECT_FALSE(AtRest()) << "the splash fades";
    ASSERT_TRUE(StepUntilAtRest(3));
    EXPECT_EQ(Group(Paths::kSplash).alpha, 0);
    EXPECT_EQ(Due(), kNever);
}

TEST_F(SceneRestTest, InPlayATouchWakesItAndLaunchesInItsFrameAndTheDirectionsFadeWakesIt) {
    SettingsManager::SetFireworksShowMode(false);
    StartAndSettle();
    Click(Paths::kPlayButton);
    ASSERT_EQ(State(), "PlayState");
    ASSERT_TRUE(StepUntilAtRest(5));
    // The directions wait 6 s, then fade over 6 s.
    EXPECT_NEAR(Due(), 6, 0.1);
    RestThenFrame();
    EXPECT_FALSE(AtRest());
    Step(1);
    EXPECT_LT(Group(Paths::kDirections).alpha, 1);
    ASSERT_TRUE(StepUntilAtRest(7));
    EXPECT_EQ(Group(Paths::kDirections).alpha, 0);
    EXPECT_EQ(Due(), kNever);

    const long long before = game::FireworkController::LaunchedCount();
    engine::Input::Enqueue(engine::InputEvent::TouchAt(7, engine::TouchPhase::Began, 640, 360));
    EXPECT_FALSE(AtRest());
    Step(1);
    EXPECT_EQ(game::FireworkController::LaunchedCount(), before + 1) << "the very next frame";
    EXPECT_FALSE(AtRest());
}

TEST_F(SceneRestTest, InPlayWithTheShowOnItKeepsLaunchingThroughTheRests) {
    SettingsManager::SetFireworksShowMode(true);
    StartAndSettle();
    Click(Paths::kPlayButton);
    const long long before = game::FireworkController::LaunchedCount();
    for (int i = 0; i < 20 * 64; ++i) {
        if (AtRest()) {
            ASSERT_LE(Due(), 2.5) << "the show is due by its start delay at the latest";
            World().PassRest(Due());
        }
        Step(1);
    }
    EXPECT_GT(game::FireworkController::LaunchedCount() - before, 20);
}

}  // namespace
