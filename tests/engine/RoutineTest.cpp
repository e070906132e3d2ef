// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

class Host : public engine::Behaviour {};

// Stamps before it waits, so the last wait has no stamp after it: a count of 3 gives three stamps
// and three waits.
engine::Routine Ticker(std::vector<double>* stamps, double every, int count) {
    for (int i = 0; i < count; ++i) {
        stamps->push_back(engine::Time::time());
        co_await engine::Wait::Seconds(every);
    }
}

engine::Routine Inner(std::vector<int>* order) {
    order->push_back(2);
    co_await engine::Wait::NextFrame();
    order->push_back(3);
}

engine::Routine Outer(std::vector<int>* order) {
    order->push_back(1);
    co_await Inner(order);
    order->push_back(4);
}

// Lives inside the coroutine's frame, so its destructor reports when that frame is destroyed, even
// if the body never reaches its end.
struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};
// The loop has no exit, so the guard can only be destroyed by ending the routine from outside.
engine::Routine Forever(bool* destroyed, int* steps) {
    Guard guard{destroyed};
    while (true) {
        ++*steps;
        co_await engine::Wait::NextFrame();
    }
}

// Records the frame of each step: the first, then one after each wait of the given seconds.
engine::Routine FrameStamps(std::vector<std::uint64_t>* frames, double wait, int waits) {
    frames->push_back(engine::Time::frameCount());
    for (int i = 0; i < waits; ++i) {
        co_await engine::Wait::Seconds(wait);
        frames->push_back(engine::Time::frameCount());
    }
}

// Starts a routine from its Update in the given frame, before that frame's routines resume.
class StartsInUpdate : public engine::Behaviour {
public:
    std::uint64_t atFrame = 0;
    double wait = 0;
    std::vector<std::uint64_t> frames;
    void Update() override {
        // The frame number matches for one Update, so one routine starts. A single wait gives two
        // entries: the starting frame and the resuming one.
        if (engine::Time::frameCount() == atFrame) StartRoutine(FrameStamps(&frames, wait, 1));
    }
};

// Counts the fixed steps it resumed after, and the frame of each.
engine::Routine FixedSteps(std::vector<std::uint64_t>* frames) {
    while (true) {
        co_await engine::Wait::FixedStep();
        frames->push_back(engine::Time::frameCount());
    }
}
engine::Routine UntilThenSeconds(const bool* ready, std::vector<std::uint64_t>* frames) {
    co_await engine::Wait::Until([ready] { return *ready; });
    frames->push_back(engine::Time::frameCount());
    co_await engine::Wait::Seconds(0.05);
    frames->push_back(engine::Time::frameCount());
}

class RoutineTest : public ::testing::Test {
protected:
    testing_support::TestWorld world;
    // Must stay declared after the world, since members initialise in declaration order and this
    // one is created in its scene.
    Host& host = world.scene.CreateObject("host").AddComponent<Host>();
};

TEST_F(RoutineTest, TheFirstStepRunsAtOnceAndWaitsEndInTheFirstFrameAfterTheirTime) {
    std::vector<double> stamps;
    host.StartRoutine(Ticker(&stamps, 0.33, 3));
    // No frame has run yet: StartRoutine itself ran the body up to its first wait.
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_DOUBLE_EQ(stamps[0], 0.0);
    world.Step(40, 0.02f);  // 0.8 s
    ASSERT_EQ(stamps.size(), 3u);
    // 0.33 s is first reached at frame 17 (0.34 s), then 0.67 at frame 34 (0.68 s).
    EXPECT_NEAR(stamps[1], 0.34, 1e-4);
    EXPECT_NEAR(stamps[2], 0.68, 1e-4);
}

TEST_F(RoutineTest, ScaledTimeStretchesWaits) {
    std::vector<double> stamps;
    engine::Time::setTimeScale(0.5f);
    host.StartRoutine(Ticker(&stamps, 0.1, 2));
    world.Step(10, 0.01f);  // 0.05 s of game time
    EXPECT_EQ(stamps.size(), 1u);
    // The 22 frames so far make 0.11 s of game time, clear of the 0.1 s limit, so rounding in the
    // sum cannot decide the result.
    world.Step(12, 0.01f);  // past 0.1 s of game time
    EXPECT_EQ(stamps.size(), 2u);
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsAsAStepOfItsCaller) {
    std::vector<int> order;
    host.StartRoutine(Outer(&order));
    // Awaiting the inner routine runs it at once up to its own wait, so 2 is recorded before
    // StartRoutine returns.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    world.world.Step(0.016f);
    // The caller continues in the same frame its awaited routine finishes; a frame's delay between
    // them would leave out the 4.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

// Each kind of wait ends in its own pass: a fixed step's after every fixed step of a frame (none
// in a frame too short for one), a condition's and a time's in frames, one after the other.
TEST_F(RoutineTest, FixedStepConditionAndTimeWaitsEachEndInTheirOwnPass) {
    std::vector<std::uint64_t> fixed, waits;
    bool ready = false;
    host.StartRoutine(FixedSteps(&fixed));
    host.StartRoutine(UntilThenSeconds(&ready, &waits));
    world.world.Step(0.01f);  // frame 1: no fixed step yet
    EXPECT_TRUE(fixed.empty());
    world.world.Step(0.05f);  // frame 2: 0.06 s, three fixed steps
    EXPECT_EQ(fixed, (std::vector<std::uint64_t>{2, 2, 2}));
    EXPECT_TRUE(waits.empty());
    ready = true;
    world.Step(4, 0.02f);  // frames 3..6: one fixed step each
    EXPECT_EQ(fixed, (std::vector<std::uint64_t>{2, 2, 2, 3, 4, 5, 6}));
    // The condition is seen in frame 3, and its 0.05 s after it first reached in frame 6.
    EXPECT_EQ(waits, (std::vector<std::uint64_t>{3, 6}));
}

TEST_F(RoutineTest, ARoutineEndsWithItsHostAndItsLocalsAreDestroyed) {
    bool destroyed = false;
    int steps = 0;
    host.StartRoutine(Forever(&destroyed, &steps));
    world.Step(3, 0.016f);
    // One step at the start plus one for each of three frames.
    EXPECT_EQ(steps, 4);
    engine::Destroy(&host.sceneObject());
    world.Step(2, 0.016f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(steps, 5);  // the host lives to the end of the frame it was destroyed in
    // The world must also drop its entry for the routine, not just stop resuming it.
    EXPECT_EQ(world.world.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AStoppedRoutineNeverStepsAgain) {
    bool destroyed = false;
    int steps = 0;
    const auto handle = host.StartRoutine(Forever(&destroyed, &steps));
    world.Step(1, 0.016f);
    host.StopRoutine(handle);
    world.Step(3, 0.016f);
    // One step at the start and one in the single frame before the stop; the three later frames
    // add none.
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(destroyed);
}

TEST(RoutineTimingTest, AWaitResumesInTheFrameThatLandsExactlyOnItsEnd) {
    // Steps and waits exact in binary, so game time reaches the end of the wait exactly.
    struct Case {
        float dt;
        float scale;
        double wait;
        std::vector<std::uint64_t> frames;
    };
    const std::vector<Case> cases = {
        {0.25f, 1.0f, 0.5, {0, 2, 4, 6}},
        {0.125f, 1.0f, 0.375, {0, 3, 6, 9}},
        {0.25f, 0.5f, 0.25, {0, 2, 4, 6}},  // scaled: 0.125 s of game time a frame
    };
    for (const auto& c : cases) {
        testing_support::TestWorld world;
        Host& host = world.scene.CreateObject("host").AddComponent<Host>();
        engine::Time::setTimeScale(c.scale);
        std::vector<std::uint64_t> frames;
        // Three waits give four entries, and the slowest case needs 9 frames, within the 10
        // stepped.
        host.StartRoutine(FrameStamps(&frames, c.wait, 3));
        world.Step(10, c.dt);
        EXPECT_EQ(frames, c.frames) << "dt " << c.dt << ", wait " << c.wait;
    }
}

TEST(RoutineTimingTest, AWaitStartedInsideAFrameResumesInALaterFrameEvenForZeroSeconds) {
    // With frames of 0.25 s, both waits end by frame 3. The zero wait is already over in frame 2,
    // where it began, yet must not resume there.
    for (const double wait : {0.0, 0.25}) {
        testing_support::TestWorld world;
        auto& starter = world.scene.CreateObject("starter").AddComponent<StartsInUpdate>();
        starter.atFrame = 2;
        starter.wait = wait;
        world.Step(4, 0.25f);
        EXPECT_EQ(starter.frames, (std::vector<std::uint64_t>{2, 3})) << "wait " << wait;
    }
}

TEST(RoutineTimingTest, AStalledFrameAdvancesTimeByAQuarterSecondAtMost) {
    struct Case {
        float dt;
        float advance;
    };
    // Two steps above the limit, one exactly on it and one below. The advances are exact in
    // binary, so plain equality works.
    for (const Case c : {Case{1.0f, 0.25f}, Case{0.3f, 0.25f}, Case{0.25f, 0.25f}, Case{0.125f, 0.125f}}) {
        testing_support::TestWorld world;
        world.world.Step(c.dt);
        EXPECT_EQ(engine::Time::time(), c.advance) << "dt " << c.dt;
        EXPECT_EQ(engine::Time::deltaTime(), c.advance) << "dt " << c.dt;
        EXPECT_EQ(engine::Time::unscaledTime(), c.advance) << "dt " << c.dt;
    }
    // So a half-second wait outlasts one stalled second.
    testing_support::TestWorld world;
    Host& host = world.scene.CreateObject("host").AddComponent<Host>();
    std::vector<std::uint64_t> frames;
    host.StartRoutine(FrameStamps(&frames, 0.5, 1));
    // Counts as 0.25 s, half the wait; the second stalled frame brings game time to exactly 0.5 s
    // and ends it.
    world.Step(1, 1.0f);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0}));
    world.Step(1, 1.0f);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 2}));
}

}  // namespace
