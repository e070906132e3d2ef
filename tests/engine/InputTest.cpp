// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "backend/headless/InputScript.h"
#include "engine/platform/ProcessState.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace engine {
// Phases by name in failure messages.
void PrintTo(TouchPhase phase, std::ostream* os) {
    // The array is indexed by the enum's numeric value, so its order must match the declaration of
    // TouchPhase. A phase added there without a name here would read past the end.
    static const char* const kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    *os << kNames[static_cast<int>(phase)];
}
}  // namespace engine

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;

namespace {

// Each test queues events, steps the world through Frame and then reads Input's static getters,
// which hold the state of the frame just run.
class InputTest : public ::testing::Test {
protected:
    // The 600 is the screen height the clamping test counts on: a touch at y 9000 comes back at
    // 600.
    testing_support::TestWorld world{1, 800, 600};
    void Frame() { world.world.Step(0.016f); }
};

TEST_F(InputTest, ATouchIsStationaryUntilItsNextEventAndGoneTheFrameAfterItsLift) {
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Began, 10, 20));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Nothing is queued for this frame, so the change from Began to Stationary comes from the step
    // itself.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Moved, 30, 20));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the position last reported: 30 - 10 = 20 in x, and 20 - 20 = 0 in
    // y.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, engine::Vector2(20, 0));
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Ended, 30, 20));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // A lifted touch is reported as Ended for one frame and then leaves the list without a further
    // event.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Game code polls once a frame, so a press and release queued together would be missed if only the
// final state counted. The release is held back one frame, for fingers and mouse buttons alike.
TEST_F(InputTest, ATapWithinOneFrameIsStillSeenBeganThenEnded) {
    Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, 10, 10));
    Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Ended, 10, 10));
    Input::Enqueue(InputEvent::Mouse(0, true, 5, 5));
    Input::Enqueue(InputEvent::Mouse(0, false, 5, 5));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // No new events here: this frame delivers the releases queued before the first one.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, LosingFocusEndsEveryFingerAndReleasesEveryButton) {
    Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, 10, 10));
    Input::Enqueue(InputEvent::TouchAt(2, TouchPhase::Began, 20, 10));
    Input::Enqueue(InputEvent::KeyChange(engine::KeyCode::UpArrow, true));
    Frame();
    // One event stands for the lifts that may never arrive once the window has lost focus. Fingers
    // get Canceled rather than Ended, so a reader can tell an interruption from a real lift.
    Input::Enqueue(InputEvent::LostFocus());
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetKey(engine::KeyCode::UpArrow));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Presses are kept as a list beside the up or down state, so repeats within one frame aren't
// merged. The five events below hold four presses, reported in the order they were queued, and one
// release, which adds none.
TEST_F(InputTest, EveryKeyPressCountsOnceInItsFrameAndAHeldKeyNoMore) {
    using engine::KeyCode;
    Input::Enqueue(InputEvent::KeyChange(KeyCode::A, true));
    Input::Enqueue(InputEvent::KeyChange(KeyCode::Other, true));
    Input::Enqueue(InputEvent::KeyChange(KeyCode::Other, true));  // a second key without a code
    Input::Enqueue(InputEvent::KeyChange(KeyCode::A, false));
    Input::Enqueue(InputEvent::KeyChange(KeyCode::A, true));
    Frame();
    ASSERT_EQ(Input::keyPressCount(), 4);
    EXPECT_EQ(Input::GetKeyPress(0), KeyCode::A);
    EXPECT_EQ(Input::GetKeyPress(1), KeyCode::Other);
    EXPECT_EQ(Input::GetKeyPress(2), KeyCode::Other);
    EXPECT_EQ(Input::GetKeyPress(3), KeyCode::A);
    // Valid indices here run from 0 to 3. One past the end and a negative index both give None, so
    // a caller may probe without checking the count first.
    EXPECT_EQ(Input::GetKeyPress(4), KeyCode::None);
    EXPECT_EQ(Input::GetKeyPress(-1), KeyCode::None);
    // Held on: no more presses; the lift is none either.
    Frame();
    EXPECT_EQ(Input::keyPressCount(), 0);
    // The last event for A in the earlier frame was a press, so the key still counts as held
    // although its press list is now empty.
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Input::Enqueue(InputEvent::KeyChange(KeyCode::A, false));
    Frame();
    EXPECT_EQ(Input::keyPressCount(), 0);
    // A fist on the keyboard: the frame keeps the first kMaxKeyPresses.
    for (int i = 0; i < Input::kMaxKeyPresses + 5; ++i) Input::Enqueue(InputEvent::KeyChange(KeyCode::Other, true));
    Frame();
    // Five presses more than the limit were queued, and the surplus is dropped rather than carried
    // into the next frame's count.
    EXPECT_EQ(Input::keyPressCount(), Input::kMaxKeyPresses);
}

// Touches and tilt treat bad numbers differently. A touch is repaired axis by axis, since the
// finger is really there, while a tilt reading with one bad axis is rejected as a whole.
TEST_F(InputTest, PositionsAreClampedToTheScreenAndOddTiltIsDroppedWhole) {
    Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, -50, 9000));
    Input::Enqueue(InputEvent::TouchAt(2, TouchPhase::Began, std::nanf(""), 10));
    Input::Enqueue(InputEvent::TiltTo(0.25f, -1, 0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(0, 600));
    // The NaN in x becomes 0 while the good y of 10 is kept.
    EXPECT_EQ(Input::GetTouch(1).position, engine::Vector2(0, 10));
    // One bad axis spoils the reading: the last good one stays, never a part of the bad one.
    for (const engine::Vector3& bad : {engine::Vector3(std::nanf(""), 0.5f, 0), engine::Vector3(0, INFINITY, 0.5f),
                                       engine::Vector3(0.5f, 0, -INFINITY)}) {
        Input::Enqueue(InputEvent::TiltTo(bad.x, bad.y, bad.z));
        Frame();
        EXPECT_EQ(Input::acceleration(), engine::Vector3(0.25f, -1, 0));
    }
    // The direct setter applies the same filter as the queued event, and its result can be read
    // without running a frame.
    Input::SetAcceleration({std::nanf(""), 1, 0});
    EXPECT_EQ(Input::acceleration(), engine::Vector3(0.25f, -1, 0));
    // The window shrinks to 1x1: fingers still down stay inside it.
    engine::Screen::SetSize(0, 0);
    // No touch event is queued, so the step itself must fit the stored positions to the new size:
    // (0, 600) becomes (0, 1).
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(0, 1));
}

TEST_F(InputTest, MoreFingersThanSlotsAreIgnoredNotCrashed) {
    // Eight ids more than there are slots land in one frame. The surplus is ignored, and the count
    // stops at kMaxTouches.
    for (int id = 0; id < Input::kMaxTouches + 8; ++id) Input::Enqueue(InputEvent::TouchAt(id, TouchPhase::Began, 1, 1));
    Frame();
    EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
}

// The device's make-up outlives worlds, as the backend found it once; a reset is a desktop again.
TEST(InputDeviceTest, TouchScreenAndMouseAreTheProcesssUntilReset) {
    // These flags belong to the process, not to a world, so an earlier test could have left them
    // changed. The reset at the end does the same service for tests that run later.
    engine::ResetProcessState();
    EXPECT_FALSE(Input::touchSupported());
    EXPECT_TRUE(Input::mousePresent());
    Input::SetTouchSupported(true);
    Input::SetMousePresent(false);
    {
        // The flags were set before this world existed, so building a world must not put them back
        // to their defaults.
        engine::World world;
        EXPECT_TRUE(Input::touchSupported());
        EXPECT_FALSE(Input::mousePresent());
    }
    engine::ResetProcessState();
    EXPECT_FALSE(Input::touchSupported());
    EXPECT_TRUE(Input::mousePresent());
}

// One event of a finger, or focus lost (id kLost).
struct Ev {
    int id;
    // Not read when id is kLost; the tables only fill it in.
    TouchPhase phase;
};
// Negative, so it can't clash with the finger ids in the tables.
constexpr int kLost = -1;
using Reported = std::vector<std::pair<int, TouchPhase>>;

// Queues the events in the order given, which matters because a lift before a landing means
// something else than one after it. The x position comes from the id, so finger 2 is at 20, and a
// Moved event changes no position.
void EnqueueAll(const std::vector<Ev>& events) {
    for (const Ev& e : events) {
        if (e.id == kLost) {
            Input::Enqueue(InputEvent::LostFocus());
        } else {
            Input::Enqueue(InputEvent::TouchAt(e.id, e.phase, 10.0f * static_cast<float>(e.id), 50));
        }
    }
}

// Keeps Input's own index order, so comparing two results checks the order of the fingers as well
// as their phases.
Reported Touches() {
    Reported out;
    for (int i = 0; i < Input::touchCount(); ++i) out.emplace_back(Input::GetTouch(i).fingerId, Input::GetTouch(i).phase);
    return out;
}

// The loop runs once per entry of expected, so expected must be at least as long as frames, or the
// last queued events would never be played. Extra entries are frames without input, which show
// that held-back lifts arrive and that the list empties.
struct SequenceCase {
    const char* name;
    std::vector<std::vector<Ev>> frames;  // events queued before each frame
    std::vector<Reported> expected;       // what the frames report, one entry per frame and then empty frames
};

TEST_F(InputTest, AnIdThatLiftsAndLandsWithinOneFrameIsOneTouchThatEndsWithItsLastLift) {
    constexpr auto B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary, E = TouchPhase::Ended,
                   C = TouchPhase::Canceled;
    // Starts with a lift because the finger is already down from the frame before. With the 20
    // pairs that makes 41 events, which must come out as one Began and, a frame later, one Ended.
    std::vector<Ev> repeats{{1, E}};
    for (int i = 0; i < 20; ++i) {
        repeats.push_back({1, B});
        repeats.push_back({1, E});
    }
    // Take "lift and land": finger 1 is down, then moves, lifts and lands within one frame. That
    // frame reports only the new Began, so the old touch's Ended never shows. The quiet frame
    // gives Stationary, the real lift gives Ended, and the last frame is empty.
    const std::vector<SequenceCase> cases = {
        {"lift, land and lift", {{{1, B}}, {{1, E}, {1, B}, {1, E}}}, {{{1, B}}, {{1, B}}, {{1, E}}, {}}},
        {"lift and land", {{{1, B}}, {{1, M}, {1, E}, {1, B}}, {}, {{1, E}}},
         {{{1, B}}, {{1, B}}, {{1, S}}, {{1, E}}, {}}},
        {"land, lift and land", {{{1, B}, {1, E}, {1, B}}, {}, {{1, E}}}, {{{1, B}}, {{1, S}}, {{1, E}}, {}}},
        {"land, lift, land and lift", {{{1, B}, {1, E}, {1, B}, {1, E}}}, {{{1, B}}, {{1, E}}, {}}},
        {"twenty taps in one slow frame", {{{1, B}}, repeats}, {{{1, B}}, {{1, B}}, {{1, E}}, {}}},
        {"the new touch goes after the fingers that began before it",
         {{{1, B}, {2, B}}, {{1, E}, {1, B}}, {{2, E}}, {{1, E}}},
         {{{1, B}, {2, B}}, {{2, S}, {1, B}}, {{2, E}, {1, S}}, {{1, E}}, {}}},
        {"focus lost, then the finger lands again", {{{1, B}, {2, B}}, {{kLost, B}, {1, B}}, {{1, E}}},
         {{{1, B}, {2, B}}, {{2, C}, {1, B}}, {{1, E}}, {}}},
        {"a lift of a finger never seen", {{{7, E}}}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so a finger left down by a failed case must not show up in
        // the next.
        Input::Reset();
        for (std::size_t frame = 0; frame < c.expected.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame < c.frames.size()) EnqueueAll(c.frames[frame]);
            Frame();
            EXPECT_EQ(Touches(), c.expected[frame]);
        }
    }
}

TEST_F(InputTest, AFullScreenStillTakesTheLiftAndLandingOfAFingerOnIt) {
    // Fills the slots with ids from 0 up. Finger 5 must be among them and 99 must not, so
    // kMaxTouches has to lie between 6 and 99.
    for (int id = 0; id < Input::kMaxTouches; ++id) Input::Enqueue(InputEvent::TouchAt(id, TouchPhase::Began, 1, 1));
    Frame();
    // Finger 5 gives up a place and takes it again within the frame. If its landing were judged as
    // that of one more finger, the full list would refuse it.
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Ended, 1, 1));
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Began, 7, 7));
    Input::Enqueue(InputEvent::TouchAt(99, TouchPhase::Began, 1, 1));  // no room: ignored, and so is its lift
    Frame();
    ASSERT_EQ(Input::touchCount(), Input::kMaxTouches);
    // A finger that lands again counts as new and goes behind those already down, hence the last
    // index.
    const engine::Touch landed = Input::GetTouch(Input::kMaxTouches - 1);
    EXPECT_EQ(landed.fingerId, 5);
    EXPECT_EQ(landed.phase, TouchPhase::Began);
    EXPECT_EQ(landed.position, engine::Vector2(7, 7));
    for (int id = 0; id < Input::kMaxTouches; ++id) Input::Enqueue(InputEvent::TouchAt(id, TouchPhase::Ended, 1, 1));
    Input::Enqueue(InputEvent::TouchAt(99, TouchPhase::Ended, 1, 1));
    // The first frame reports the lifts and the second drops them. The refused finger 99 must not
    // leave anything behind either.
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Random streams of finger events, as a slow frame piles them up: every finger that is down
// is reported live, one touch per id, and a frame without events reports exactly the fingers
// that are down.
TEST_F(InputTest, RandomEventStreamsNeverLeaveAFingerStuckOrTwice) {
    // A fixed seed makes std::mt19937 give the same numbers on each run, so a failing frame can be
    // reproduced.
    std::mt19937 random(20240611);
    // With so few ids, a frame of up to seven events often hits the same finger several times,
    // which is the case under test.
    constexpr int kIds = 6;
    std::set<int> down;  // fingers on the screen after the events so far
    // ASSERT macros return only from this lambda, not from the test, so the frame loop has to ask
    // HasFatalFailure after calling it.
    auto check = [&](bool quietFrame) {
        std::map<int, TouchPhase> reported;
        for (const auto& [id, phase] : Touches()) ASSERT_TRUE(reported.emplace(id, phase).second) << "id " << id << " twice";
        for (int id : down) {
            ASSERT_TRUE(reported.contains(id)) << "finger " << id << " is down but not reported";
            ASSERT_NE(reported[id], TouchPhase::Ended);
            ASSERT_NE(reported[id], TouchPhase::Canceled);
        }
        // The opposite direction: a reported finger that isn't down must be ending, unless it's a
        // tap whose lift is being held back. Such a tap can't begin in a frame without events, so
        // there it's an error.
        for (const auto& [id, phase] : reported) {
            const bool live = phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
            // Only a tap within this frame may be reported live with its finger already up.
            if (live && !down.contains(id)) {
                ASSERT_TRUE(!quietFrame && phase == TouchPhase::Began) << "id " << id;
            }
        }
    };
    for (int frame = 0; frame < 3000; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Frames 6, 13, 20 and so on get no events, which gives held-back lifts a frame to come
        // out and lets the report be compared with the model exactly.
        const bool quiet = frame % 7 == 6;
        const int events = quiet ? 0 : static_cast<int>(random() % 8);
        for (int i = 0; i < events; ++i) {
            if (random() % 40 == 0) {
                Input::Enqueue(InputEvent::LostFocus());
                // The model follows the rule that losing focus lifts all fingers at once.
                down.clear();
                continue;
            }
            const int id = static_cast<int>(random() % kIds);
            const auto phase = static_cast<TouchPhase>(random() % 5);
            Input::Enqueue(InputEvent::TouchAt(id, phase, static_cast<float>(random() % 800), 100));
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
                down.erase(id);
            } else {
                // Moved and Stationary count as down too, even for a finger that never began. The
                // stream produces such events, and Input must then report that finger as live.
                down.insert(id);
            }
        }
        Frame();
        check(quiet);
        if (HasFatalFailure()) return;
    }
    // Lifts for ids that aren't down are harmless, so the loop needn't look at the model.
    for (int id = 0; id < kIds; ++id) Input::Enqueue(InputEvent::TouchAt(id, TouchPhase::Ended, 0, 0));
    Frame();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputScriptTest, ParsesEveryKindAndNamesTheLineOfAMistake) {
    std::string error;
    auto script = headless::InputScript::Parse(
        "# a comment\n\n0 touch 3 began 10 20\n2 mouse down 5 6\n2 mouse up 5 6 1\n3 key Up down\n4 tilt 0 0 -1\n"
        "5 focus lost\n",
        error);
    ASSERT_TRUE(script) << error;
    // The script has eight lines, but the comment and the blank one yield no event.
    ASSERT_EQ(script->events.size(), 6u);
    // The third event is the mouse line with a trailing 1, the optional button number, which ends
    // up in id.
    EXPECT_EQ(script->events[2].Event().id, 1);
    EXPECT_EQ(script->events[3].Event().key, engine::KeyCode::UpArrow);

    // Each line breaks one thing, such as an unknown phase, a frame that is no number or is
    // negative, a missing coordinate, an unknown key or a button that is out of range.
    const char* bad[] = {"0 touch 3 hovering 1 2", "x touch 1 began 1 2", "0 mouse down 1", "0 key Nope down",
                         "0 tilt 1 2", "0 wiggle", "-1 touch 1 began 0 0", "0 mouse down 1 2 7"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(headless::InputScript::Parse(std::string("0 touch 1 began 1 1\n") + line + "\n", error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

}  // namespace
