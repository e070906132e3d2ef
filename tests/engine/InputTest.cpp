#include "engine/Input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backend/headless/InputScript.h"
#include "tests/support/TestWorld.h"

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;

namespace {

class InputTest : public ::testing::Test {
protected:
    testing_support::TestWorld world{1, 800, 600};
    void Frame() { world.world.Step(0.016f); }
};

TEST_F(InputTest, ATouchIsStationaryUntilItsNextEventAndGoneTheFrameAfterItsLift) {
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Began, 10, 20));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Moved, 30, 20));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, engine::Vector2(20, 0));
    Input::Enqueue(InputEvent::TouchAt(5, TouchPhase::Ended, 30, 20));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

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
    Input::Enqueue(InputEvent::LostFocus());
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetKey(engine::KeyCode::UpArrow));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, PositionsAreClampedToTheScreenAndOddTiltIsDropped) {
    Input::Enqueue(InputEvent::TouchAt(1, TouchPhase::Began, -50, 9000));
    Input::Enqueue(InputEvent::TouchAt(2, TouchPhase::Began, std::nanf(""), 10));
    Input::Enqueue(InputEvent::TiltTo(std::nanf(""), INFINITY, 0.5f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(0, 600));
    EXPECT_EQ(Input::GetTouch(1).position, engine::Vector2(0, 10));
    EXPECT_EQ(Input::acceleration(), engine::Vector3(0, 0, 0.5f));
    // The window shrinks to 1x1: fingers still down stay inside it.
    engine::Screen::SetSize(0, 0);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(0, 1));
}

TEST_F(InputTest, MoreFingersThanSlotsAreIgnoredNotCrashed) {
    for (int id = 0; id < Input::kMaxTouches + 8; ++id) Input::Enqueue(InputEvent::TouchAt(id, TouchPhase::Began, 1, 1));
    Frame();
    EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
}

TEST(InputScriptTest, ParsesEveryKindAndNamesTheLineOfAMistake) {
    std::string error;
    auto script = headless::InputScript::Parse(
        "# a comment\n\n0 touch 3 began 10 20\n2 mouse down 5 6\n2 mouse up 5 6 1\n3 key Up down\n4 tilt 0 0 -1\n"
        "5 focus lost\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events.size(), 6u);
    EXPECT_EQ(script->events[2].event.id, 1);
    EXPECT_EQ(script->events[3].event.key, engine::KeyCode::UpArrow);

    const char* bad[] = {"0 touch 3 hovering 1 2", "x touch 1 began 1 2", "0 mouse down 1", "0 key Nope down",
                         "0 tilt 1 2", "0 wiggle", "-1 touch 1 began 0 0", "0 mouse down 1 2 7"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(headless::InputScript::Parse(std::string("0 touch 1 began 1 1\n") + line + "\n", error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

}  // namespace
