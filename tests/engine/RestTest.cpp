// SPDX-License-Identifier: GPL-3.0-or-later
// The rest: when a world may skip frames (nothing moves, nothing waits for a frame), when it
// must wake (what is due), and how a rest passes on its clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/core/Rest.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;

// A power of two, so a float holds it exactly and sums of frames stay free of rounding.
constexpr float kFrame = 1.0f / 64;
// What SecondsUntilDue gives when nothing is scheduled at all.
constexpr double kNever = std::numeric_limits<double>::infinity();

struct Host : engine::Behaviour {};

// Calls its hooks in its own Update and FixedUpdate.
struct Hooks : engine::Behaviour {
    // Either may be empty and is tested before the call, since calling an empty std::function
    // throws.
    std::function<void()> update, fixedUpdate;
    void Update() override {
        if (update) update();
    }
    void FixedUpdate() override {
        if (fixedUpdate) fixedUpdate();
    }
};

// The wait is taken by value so that it lives in the coroutine's own frame while suspended. The
// counter is a plain pointer and has to outlive the routine. It goes up once, after the wait has
// ended.
engine::Routine WaitFor(engine::WaitAwaiter wait, int* resumed) {
    co_await std::move(wait);
    ++*resumed;
}

class RestTest : public ::testing::Test {
protected:
    RestTest() { world.AddCamera(); }
    void Frame(int frames = 1) { world.Step(frames, kFrame); }
    bool AtRest() const { return world.world.IsAtRest(); }
    double Due() const { return world.world.SecondsUntilDue(); }
    // Steps one frame because a behaviour whose Start is still to come keeps the world awake by
    // itself, which would hide what a test wants to see.
    Host& MakeHost() {
        auto& host = world.scene.CreateObject("Host").AddComponent<Host>();
        Frame();  // started
        return host;
    }

    testing_support::TestWorld world;
};

TEST_F(RestTest, AnEmptyWorldRestsWithNothingDue) {
    Frame();
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Due(), kNever);
}

TEST_F(RestTest, FingersButtonsKeysAndQueuedInputKeepItAwakeUntilTheyAreGone) {
    const struct {
        const char* label;
        InputEvent down, up;
    } cases[] = {
        {"finger", InputEvent::TouchAt(3, TouchPhase::Began, 10, 10), InputEvent::TouchAt(3, TouchPhase::Ended, 10, 10)},
        {"mouse", InputEvent::Mouse(0, true, 10, 10), InputEvent::Mouse(0, false, 10, 10)},
        {"key", InputEvent::KeyChange(engine::KeyCode::Other, true), InputEvent::KeyChange(engine::KeyCode::Other, false)},
    };
    for (const auto& c : cases) {
        // Each case has to begin at rest, or a key or finger left over from the one before would
        // pass for this one's.
        Frame();
        ASSERT_TRUE(AtRest()) << c.label;
        Input::Enqueue(c.down);
        EXPECT_FALSE(AtRest()) << c.label << ": queued input is for the next frame";
        EXPECT_EQ(Due(), 0) << c.label;
        // No new events arrive in these frames; the world stays awake because the input is still
        // down.
        Frame(3);
        EXPECT_FALSE(AtRest()) << c.label << " held";
        Input::Enqueue(c.up);
        Frame();
        // A lifted finger is reported Ended in this frame and leaves in the next.
        if (std::string(c.label) == "finger") {
            EXPECT_FALSE(AtRest()) << c.label;
            Frame();
        }
        EXPECT_TRUE(AtRest()) << c.label << " let go";
    }
    // Down and up within one frame: the release is reported in the next frame.
    Input::Enqueue(InputEvent::Mouse(0, true, 10, 10));
    // Both events are taken in by one frame. If the world rested right after it, the release would
    // not be reported until something else woke it.
    Input::Enqueue(InputEvent::Mouse(0, false, 10, 10));
    Frame();
    EXPECT_FALSE(AtRest());
    Frame();
    EXPECT_TRUE(AtRest());
}

TEST_F(RestTest, RoutinesWaitingForAFrameKeepItAwakeAndTimedOnesAreDue) {
    Host& host = MakeHost();
    int resumed = 0;
    host.StartRoutine(WaitFor(engine::Wait::NextFrame(), &resumed));
    EXPECT_FALSE(AtRest());
    Frame();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(AtRest());
    // This condition does not come true, so the routine has to be stopped below before the world
    // can rest again.
    host.StartRoutine(WaitFor(engine::Wait::Until([] { return false; }), &resumed));
    EXPECT_FALSE(AtRest()) << "a condition is polled every frame";
    host.StopAllRoutines();
    Frame();
    ASSERT_TRUE(AtRest());

    host.StartRoutine(WaitFor(engine::Wait::Seconds(2), &resumed));
    // One wait runs on game time and one on real time. Due gives the nearer of the two in real
    // seconds: 2 here, then 3 once half speed stretches the game wait to 4.
    host.StartRoutine(WaitFor(engine::Wait::RealSeconds(3), &resumed));
    EXPECT_TRUE(AtRest());
    EXPECT_DOUBLE_EQ(Due(), 2);
    // Half the game's speed: two game seconds take four real ones, and the real wait comes first.
    engine::Time::setTimeScale(0.5f);
    EXPECT_DOUBLE_EQ(Due(), 3);
    // A stopped game clock never brings a game-time wait due.
    engine::Time::setTimeScale(0);
    EXPECT_DOUBLE_EQ(Due(), 3);
    // The scale is static, not part of the fixture, so it is set back.
    engine::Time::setTimeScale(1);
}

TEST_F(RestTest, ARestPassedOnTheClocksBringsAWaitDueInTheNextFrameWhichHasItsOwnFrameTime) {
    Host& host = MakeHost();
    int resumed = 0;
    host.StartRoutine(WaitFor(engine::Wait::Seconds(5), &resumed));
    Frame();
    const double start = engine::Time::time();
    const std::uint64_t frames = engine::Time::frameCount();
    const std::uint64_t fixedSteps = engine::Time::fixedStepCount();
    const double due = Due();
    // The frame above has already used 1/64 of the five seconds, which leaves 4.984375.
    ASSERT_NEAR(due, 5 - kFrame, 1e-9);
    // Moves both clocks forward by the rest but runs nothing: the frame count stays and the
    // routine, now due, resumes in the next frame.
    world.world.PassRest(due);
    EXPECT_DOUBLE_EQ(engine::Time::time(), start + due);
    EXPECT_DOUBLE_EQ(engine::Time::unscaledTime(), start + due);
    EXPECT_EQ(engine::Time::frameCount(), frames) << "a rest is no frame";
    EXPECT_EQ(Due(), 0);
    EXPECT_EQ(resumed, 0);
    Frame();
    EXPECT_EQ(resumed, 1);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), kFrame) << "the frame after a rest does not take the rest's time";
    // Were the rest's nearly five seconds handed to the fixed clock, the next frame would have to
    // catch up with a long series of steps.
    EXPECT_LE(engine::Time::fixedStepCount() - fixedSteps, 1u) << "the rest makes no fixed steps";
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Due(), kNever);
}

TEST_F(RestTest, DelayedDestructionsAreDueAndImmediateOnesKeepItAwake) {
    auto& object = world.scene.CreateObject("Doomed");
    engine::Destroy(object, 3);
    Frame();
    EXPECT_TRUE(AtRest());
    // One frame of the three seconds has passed.
    EXPECT_NEAR(Due(), 3 - kFrame, 1e-9);
    auto& other = world.scene.CreateObject("Gone");
    // Without a delay the object goes in the next frame, so the world may not rest before that
    // frame has run.
    world.world.Destroy(&other);
    EXPECT_FALSE(AtRest());
}

TEST_F(RestTest, ParticlesBodiesAndBehavioursYetToStartKeepItAwake) {
    Frame();
    auto& sparks = world.scene.CreateObject("Sparks").AddComponent<engine::ParticleSystem>();
    EXPECT_FALSE(AtRest());
    engine::Destroy(sparks.sceneObject());
    Frame();
    EXPECT_TRUE(AtRest());

    auto& body = world.scene.CreateObject("Falling").AddComponent<engine::Rigidbody2D>();
    EXPECT_FALSE(AtRest()) << "a body not yet simulated";
    Frame(4);
    EXPECT_FALSE(AtRest()) << "a falling body";
    engine::Destroy(body);
    Frame();
    EXPECT_TRUE(AtRest());

    world.scene.CreateObject("Late").AddComponent<Host>();
    EXPECT_FALSE(AtRest()) << "its Start is next frame's";
    Frame();
    EXPECT_TRUE(AtRest());

    // One made during a frame starts before that frame's immediate pass, and has yet to run
    // an Update (where it may ask to stay awake): the frame after is the first that may rest.
    bool made = false;
    world.scene.CreateObject("Maker").AddComponent<Hooks>().update = [&] {
        if (!made) world.scene.CreateObject("Made").AddComponent<Host>();
        made = true;
    };
    Frame();  // the maker starts and makes one
    EXPECT_FALSE(AtRest());
    Frame();
    EXPECT_TRUE(AtRest());
}

TEST_F(RestTest, WhatABehaviourAsksForHoldsForItsFrameOrItsFixedStep) {
    auto& hooks = world.scene.CreateObject("Hooks").AddComponent<Hooks>();
    Frame();
    hooks.update = [] { engine::Rest::KeepAwake(); };
    Frame();
    EXPECT_FALSE(AtRest());
    // WakeAt takes a point on the game clock, not a delay. Asked for in the frame that has just
    // run, it is still the full 1.5 seconds away when Due is read.
    hooks.update = [] { engine::Rest::WakeAt(engine::Time::time() + 1.5); };
    Frame();
    EXPECT_TRUE(AtRest());
    EXPECT_DOUBLE_EQ(Due(), 1.5);
    // NaN compares false with every number, so a plain search for the earliest time could pass
    // over it. The world stays awake instead.
    hooks.update = [] { engine::Rest::WakeAt(std::nan("")); };
    Frame();
    EXPECT_FALSE(AtRest()) << "a time that is not a number is never slept through";
    hooks.update = nullptr;
    Frame();
    EXPECT_TRUE(AtRest()) << "asked anew each frame";

    // Moving in fixed steps: a frame too short for a fixed step still counts as moving.
    hooks.fixedUpdate = [] { engine::Rest::KeepAwake(); };
    // Counts the frames that make no fixed step. In those FixedUpdate does not run to ask again,
    // so the last request has to hold until the next step; without such frames the loop would
    // prove nothing.
    int withoutFixedStep = 0;
    for (int i = 0; i < 20; ++i) {
        const std::uint64_t before = engine::Time::fixedStepCount();
        Frame();
        if (engine::Time::fixedStepCount() == before) ++withoutFixedStep;
        EXPECT_FALSE(AtRest()) << "frame " << i;
    }
    ASSERT_GT(withoutFixedStep, 0) << "the case needs frames without a fixed step";
    hooks.fixedUpdate = nullptr;
    // The last request holds until a fixed step runs without a new one, and one frame may bring
    // none.
    Frame(3);
    EXPECT_TRUE(AtRest());
}

}  // namespace
