// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/base/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "toolkit/Timing/AutoBehaviour.h"
#include "toolkit/Timing/LerpHelper.h"
#include "toolkit/Timing/Timer.h"
#include "toolkit/Timing/WaitUntil.h"

using toolkit::AutoBehaviour;
using toolkit::Timer;
using toolkit::WaitUntil;
namespace LerpHelper = toolkit::LerpHelper;

namespace {

// Frame times that add up exactly in binary, so "strictly after" is tested at the boundary.
constexpr float kQuarter = 0.25f;

// Checks the toolkit's timing helpers against a clock that moves only when a test steps the world:
// timers that are polled, waits that call back, behaviours that host routines, and easing curves.
// A fixture test sets something up, steps a known number of frames and looks at the outcome, so
// results depend on frame sizes and not on real time. It gets its own world and scene and starts
// with an empty log. The curve tests need no clock and do without the fixture.
class TimingTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::Clear(); }
    // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient that lands just
    // under a whole number doesn't lose a frame. For 1.25 s at 0.25 s the sum is 5.5, which gives
    // 5 frames.
    void StepFor(float seconds, float dt) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Must stay declared before scene, because members are initialised in that order and scene is
    // created in this world.
    engine::World world;
    engine::Scene& scene = world.CreateScene("Test");
};

TEST_F(TimingTest, ADefaultTimerCountsFromGameTimeZero) {
    StepFor(1.25f, kQuarter);
    Timer timer;  // made late, but Last is 0, not now
    EXPECT_TRUE(timer.Check());
    EXPECT_TRUE(timer.HasFired);
}

TEST_F(TimingTest, FireImmediatelyAnswersTrueEvenAtItsOwnStartingTime) {
    StepFor(3.0f, kQuarter);
    const float now = static_cast<float>(engine::Time::time());
    Timer timer(2, false, true, now);
    // At time 3 with a delay of 2, Last becomes 0.9. Last + Delay is then 2.9, already behind the
    // clock, so the strict comparison holds without another frame.
    EXPECT_FLOAT_EQ(timer.Last, now - 2.1f);
    EXPECT_TRUE(timer.Check());
}

TEST_F(TimingTest, ARepeatingTimerAnswersTrueUntilResetThenOnlyStrictlyAfterItsDelay) {
    Timer timer(0.5f);
    EXPECT_FALSE(timer.Check());  // time 0
    StepFor(0.5f, kQuarter);
    EXPECT_FALSE(timer.Check());  // exactly Last + Delay is not enough
    world.Step(kQuarter);
    EXPECT_TRUE(timer.Check());
    EXPECT_TRUE(timer.Check());  // Check does not move Last

    timer.Reset();  // at 0.75
    EXPECT_FLOAT_EQ(timer.Last, 0.75f);
    // Ends at 1.25, exactly 0.75 + 0.5, which is still too early. The next step reaches 1.5 and
    // passes it.
    StepFor(0.5f, kQuarter);
    EXPECT_FALSE(timer.Check());
    world.Step(kQuarter);
    EXPECT_TRUE(timer.Check());
    // The argument replaces the delay for this call: 0.75 + 1.0 is 1.75, and the clock stands at
    // 1.5.
    EXPECT_FALSE(timer.Check(1.0f));  // a longer interval passed per call
}

TEST_F(TimingTest, AFireOnceTimerIsReArmedOnlyByResetFireOnce) {
    Timer timer(0.25f, true);
    StepFor(0.5f, kQuarter);
    EXPECT_TRUE(timer.Check());
    EXPECT_FALSE(timer.Check());
    // Reset and FireNextImmediately move the starting time but leave the fired state alone, so
    // Check stays false even when the delay has passed.
    timer.Reset();
    timer.FireNextImmediately();
    StepFor(0.5f, kQuarter);
    EXPECT_FALSE(timer.Check());
    // The delay has already run out here, so clearing the fired state is enough for a true answer
    // in the same frame.
    timer.ResetFireOnce();
    EXPECT_TRUE(timer.Check());
}

TEST_F(TimingTest, DurationUntilNextNeverGoesNegativeAndZeroMeansDelay) {
    Timer timer(1.0f);
    world.Step(kQuarter);
    EXPECT_FLOAT_EQ(timer.DurationUntilNext(), 0.75f);
    // Zero stands for the timer's own delay of 1, so the answer is again 1 - 0.25. The 0.5 below
    // is taken as given and leaves 0.25.
    EXPECT_FLOAT_EQ(timer.DurationUntilNext(0), 0.75f);
    EXPECT_FLOAT_EQ(timer.DurationUntilNext(0.5f), 0.25f);
    StepFor(1.0f, kQuarter);
    // The clock is at 1.25, a quarter second past the delay. The difference of -0.25 is reported
    // as 0.
    EXPECT_EQ(timer.DurationUntilNext(), 0.0f);

    // Half a second of a one-second delay left at time 1.25 equals a start at 0.75, so a timer
    // that was due is no longer due.
    timer.SetTimeRemaining(0.5f);
    EXPECT_NEAR(timer.DurationUntilNext(), 0.5f, 1e-6f);
    EXPECT_FALSE(timer.Check());

    timer.FireNextImmediately();
    EXPECT_TRUE(timer.Check());
}

TEST_F(TimingTest, SecondsCallsBackInTheFirstFrameAtOrAfterTheDelay) {
    int calls = 0;
    // Three frames of 0.1 reach only 0.3. The fourth reaches 0.4 and is the first at or past 0.33.
    WaitUntil::Seconds(0.33f, [&] { ++calls; });
    ASSERT_NE(scene.Find("WaitUntil"), nullptr);  // the host is made on first use
    for (int frame = 1; frame <= 3; ++frame) {
        world.Step(0.1f);
        EXPECT_EQ(calls, 0) << "frame " << frame;
    }
    world.Step(0.1f);
    EXPECT_EQ(calls, 1);
    // Ten further frames show that the wait is used up by its single call.
    StepFor(1.0f, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimingTest, SecondsFollowsScaledGameTime) {
    int calls = 0;
    engine::Time::setTimeScale(0.5f);
    WaitUntil::Seconds(0.33f, [&] { ++calls; });
    StepFor(0.6f, 0.1f);  // 0.3 s of game time
    EXPECT_EQ(calls, 0);
    // At half speed this seventh step brings game time from 0.3 to 0.35, past 0.33.
    world.Step(0.1f);
    EXPECT_EQ(calls, 1);
    // The scale is static, so it is put back for whatever runs next.
    engine::Time::setTimeScale(1.0f);
}

TEST_F(TimingTest, SecondsOfZeroRunsInALaterFrameAndAnAbsentCallbackIsFine) {
    int calls = 0;
    WaitUntil::Seconds(0, [&] { ++calls; });
    WaitUntil::Seconds(0, nullptr);
    // Even a wait of zero doesn't run inside the call, so a caller can finish its own setup before
    // the callback comes.
    EXPECT_EQ(calls, 0);
    world.Step(0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene.roots().size(), 1u);  // one shared host
}

TEST_F(TimingTest, IsTrueCallsBackAtOnceWhenTheCheckHoldsAndHonoursMaxDurationZeroAndBelow) {
    struct Case {
        bool checkResult;
        float maxDuration;
        int expectedChecks;
        bool expectedSuccess;
    };
    // With maxDuration -1 the deadline is past before the first look, so the check is never asked,
    // even though it would hold. With 0 and a false check, it is asked once at time 0, and the
    // next frame gives up without asking again.
    for (const Case c : {Case{true, 5.0f, 1, true}, Case{false, 0.0f, 1, false}, Case{true, 0.0f, 1, true},
                         Case{true, -1.0f, 0, false}}) {
        int checks = 0;
        std::vector<bool> results;
        // The comma operator counts the call first and then returns the row's fixed answer.
        WaitUntil::IsTrue([&] { return ++checks, c.checkResult; }, [&](bool ok) { results.push_back(ok); },
                          c.maxDuration);
        if (!c.checkResult && c.maxDuration == 0.0f) {
            EXPECT_TRUE(results.empty());  // time 0 is not past 0: a wait first
            world.Step(kQuarter);
        }
        EXPECT_EQ(checks, c.expectedChecks) << c.maxDuration;
        ASSERT_EQ(results.size(), 1u) << c.maxDuration;
        EXPECT_EQ(results[0], c.expectedSuccess) << c.maxDuration;
    }
}

TEST_F(TimingTest, IsTruePollsEveryTenthOfASecondAndGivesUpAfterMaxDuration) {
    int checks = 0;
    bool ready = false;
    std::vector<bool> results;
    WaitUntil::IsTrue([&] { return ++checks, ready; }, [&](bool ok) { results.push_back(ok); }, 1.0f);
    StepFor(0.5f, 1.0f / 64);  // small frames: polls stay 0.1 s apart
    // Polls fall at about 0, 0.1, 0.2, 0.3 and 0.4 s. Rounding to frames decides whether one near
    // 0.5 still fits, hence the range.
    EXPECT_GE(checks, 5);
    EXPECT_LE(checks, 6);
    ready = true;
    // One poll interval plus one frame is about 0.116 s, so 0.125 s is enough for a poll to see
    // the new value.
    StepFor(0.125f, 1.0f / 64);
    ASSERT_EQ(results, std::vector<bool>{true});

    // A check that only turns true after the deadline is never seen.
    checks = 0;
    ready = false;
    results.clear();
    WaitUntil::IsTrue([&] { return ++checks, ready; }, [&](bool ok) { results.push_back(ok); }, 0.3f);
    StepFor(0.5f, 1.0f / 64);
    ready = true;
    StepFor(0.5f, 1.0f / 64);
    EXPECT_EQ(results, std::vector<bool>{false});
    // A 0.3 s wait has room for about four polls, from 0 to 0.3. Polling on after giving up would
    // go beyond five.
    EXPECT_LE(checks, 5);
}

TEST_F(TimingTest, IsTrueWithoutACheckOrCallbackLogsAndDoesNothing) {
    int calls = 0;
    // A missing check must not lead to a callback, so the counter stays at 0. The call below lacks
    // the callback instead.
    WaitUntil::IsTrue(nullptr, [&](bool) { ++calls; }, 1.0f);
    WaitUntil::IsTrue([] { return true; }, nullptr, 1.0f);
    world.Step(kQuarter);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine::Log::Contains("WaitUntil: IsTrue needs a check function and a callback", engine::LogLevel::Error));
}

TEST_F(TimingTest, UnloadingTheHostsSceneDropsPendingWaitsAndTheNextCallUsesAFreshHost) {
    int dropped = 0;
    int kept = 0;
    WaitUntil::Seconds(0.5f, [&] { ++dropped; });
    WaitUntil::IsTrue([] { return false; }, [&](bool) { ++dropped; }, 2.0f);
    world.Step(kQuarter);
    world.UnloadScene(scene);
    auto& next = world.CreateScene("Next");
    StepFor(1.0f, kQuarter);
    EXPECT_EQ(dropped, 0);
    // The second wait would not have reached its 2 s deadline by now, so a silent callback alone
    // proves little about it. The empty routine list shows that it is really gone.
    EXPECT_EQ(world.Routines().Count(), 0u);

    WaitUntil::Seconds(0.25f, [&] { ++kept; });
    // The host is found in the new scene, so the one lost with the old scene was not reused.
    EXPECT_NE(next.Find("WaitUntil"), nullptr);
    StepFor(0.5f, kQuarter);
    EXPECT_EQ(kept, 1);
}

// An endless routine that counts once when started and once for each frame it is resumed in. It
// holds frames by reference, so the caller's variable has to outlive the routine.
engine::Routine CountEveryFrame(int& frames) {
    while (true) {
        ++frames;
        co_await engine::Wait::NextFrame();
    }
}

TEST_F(TimingTest, AutoBehaviourIsSharedPerObjectAndItsRoutinesEndWithIt) {
    auto& object = scene.CreateObject("Fader");
    engine::Behaviour* first = AutoBehaviour::Instantiate(&object);
    ASSERT_NE(first, nullptr);
    // A second request for the same object returns the behaviour it already has instead of adding
    // another.
    EXPECT_EQ(AutoBehaviour::Instantiate(&object), first);
    EXPECT_NE(dynamic_cast<AutoBehaviour*>(first), nullptr);

    engine::Behaviour* loneA = AutoBehaviour::Instantiate();
    // An empty reference is treated like a missing parent. Each such call makes an object of its
    // own, unlike calls that name one.
    engine::Behaviour* loneB = AutoBehaviour::Instantiate(engine::Ref<engine::SceneObject>{});
    EXPECT_NE(loneA, loneB);
    EXPECT_EQ(loneA->sceneObject().name, "AutoBehaviour");
    EXPECT_EQ(loneB->sceneObject().name, "AutoBehaviour");

    int frames = 0;
    first->StartRoutine(CountEveryFrame(frames));
    EXPECT_EQ(frames, 1);  // the first step runs inside StartRoutine
    world.Step(kQuarter);
    EXPECT_EQ(frames, 2);
    // Taken while the object is alive, so that it can be asked about the object after the
    // destruction.
    engine::Ref<engine::SceneObject> gone(&object);
    engine::Destroy(object);
    world.Step(kQuarter);  // freed at the end of this frame
    // Read after the frame that frees the object, which leaves open whether the routine still runs
    // in that frame. From here on the count must not change.
    const int atDestroy = frames;
    StepFor(1.0f, kQuarter);
    EXPECT_EQ(frames, atDestroy);

    // A parent that is gone counts as absent.
    EXPECT_FALSE(gone);
    engine::Behaviour* fresh = AutoBehaviour::Instantiate(gone);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->sceneObject().name, "AutoBehaviour");
}

TEST(LerpHelperTest, CurvesMeetTheirEndsExactly) {
    // Steepness values of zero and below belong to the accepted range and must not move the end
    // points.
    for (float steepness : {-1.0f, 0.0f, 0.5f, 2.0f, 10.0f}) {
        // Compared exactly, not nearly. Progress outside 0 to 1 gives the value of the nearer end.
        for (float p : {-2.0f, 0.0f}) EXPECT_EQ(LerpHelper::CurveToOneFastSlow(p, steepness), 0.0f) << steepness;
        for (float p : {1.0f, 3.0f}) EXPECT_EQ(LerpHelper::CurveToOneFastSlow(p, steepness), 1.0f) << steepness;
        EXPECT_EQ(LerpHelper::CurveToZeroSlowFast(0.0f, steepness), 1.0f);
        EXPECT_EQ(LerpHelper::CurveToZeroSlowFast(1.0f, steepness), 0.0f);
    }
}

TEST(LerpHelperTest, CurveValuesInBetween) {
    struct Case {
        float value;
        float expected;
    };
    // The SmoothStep rows follow 3 * p * p - 2 * p * p * p without clamping: 0.25 gives 0.1875 -
    // 0.03125 = 0.15625, while 1.5 gives 0 and -0.5 gives 1. Callers therefore have to keep p
    // within 0 to 1 themselves. The SmoothStep2 value equals SmoothStep applied twice, as 0.15625
    // put through it again gives about 0.0656. Reverse does clamp: -1 gives 1 and 2 gives 0.
    for (const Case c : {
             Case{LerpHelper::CurveToOneFastSlow(0.5f, 2.0f), 0.75f},
             Case{LerpHelper::CurveToOneFastSlow(0.5f, 0.0f), 0.50025f},  // near straight
             Case{LerpHelper::CurveToZeroSlowFast(0.5f, 2.0f), 0.75f},
             Case{LerpHelper::CurveToZeroSlowFast(0.75f, 2.0f), LerpHelper::CurveToOneFastSlow(0.25f, 2.0f)},
             Case{LerpHelper::Reverse(0.25f), 0.75f},
             Case{LerpHelper::Reverse(-1.0f), 1.0f},
             Case{LerpHelper::Reverse(2.0f), 0.0f},
             Case{LerpHelper::SmoothStep(0.5f), 0.5f},
             Case{LerpHelper::SmoothStep(1.5f), 0.0f},
             Case{LerpHelper::SmoothStep(-0.5f), 1.0f},
             Case{LerpHelper::SmoothStep(0.25f), 0.15625f},
             Case{LerpHelper::SmoothStep2(0.25f), 0.0656128f},
         })
        EXPECT_NEAR(c.value, c.expected, 1e-4f);
    // A higher steepness puts more of the rise at the start.
    EXPECT_GT(LerpHelper::CurveToOneFastSlow(0.1f, 10.0f), LerpHelper::CurveToOneFastSlow(0.1f, 2.0f));
}

}  // namespace
