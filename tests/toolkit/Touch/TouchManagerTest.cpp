// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Touch/TouchManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;
using engine::Vector2;
using toolkit::TouchManager;
using toolkit::TouchPoint;

namespace {

// Feeds queued input events to the engine frame by frame and reads the touch records and screen
// drags that result. A test enqueues finger, button or mouse events, calls Frame so that they are
// taken in and game time moves on, then queries the manager. The manager is reached through static
// calls and carries records from one refresh to the next, so an answer depends on earlier frames
// and not just on the newest event. Consuming a touch marks its stored record, which later
// refreshes and the drag logic take into account.
constexpr float kFrame = 0.125f;  // sums exactly, so touch times can be compared exactly

// 1000 x 500 pixels under the usual camera: the centre is the origin, 50 pixels a unit.
class TouchManagerTest : public ::testing::Test {
protected:
    // Touch positions are converted to world units through the main camera, so one is present
    // before any touch arrives.
    void SetUp() override { world.AddCamera(); }

    // Only queues the event. It has no effect until the next Frame, and events queued before the
    // same Frame arrive together.
    void Finger(int id, TouchPhase phase, float x, float y) { Input::Enqueue(InputEvent::TouchAt(id, phase, x, y)); }
    void Button(int button, bool down, float x, float y) { Input::Enqueue(InputEvent::Mouse(button, down, x, y)); }
    void MoveMouse(float x, float y) { Input::Enqueue(InputEvent::MouseMove(x, y)); }
    void Frame() { world.Step(1, kFrame); }
    static float Now() { return static_cast<float>(engine::Time::time()); }
    // The record under id now, copied so it can be compared after the next refresh.
    static std::optional<TouchPoint> TouchOf(toolkit::TouchId id) {
        const TouchPoint* touch = TouchManager::GetTouches().Get(id);
        return touch ? std::optional<TouchPoint>(*touch) : std::nullopt;
    }
    // Keeps the map's own order, which the callers compare as well, and checks that each record
    // carries the id it is stored under.
    static std::vector<toolkit::TouchId> Ids() {
        std::vector<toolkit::TouchId> ids;
        for (auto& [id, touch] : TouchManager::GetTouches()) {
            EXPECT_EQ(touch.ID, id);
            ids.push_back(id);
        }
        return ids;
    }

    testing_support::TestWorld world;
};

TEST_F(TouchManagerTest, ANewRecordStartsAtItsTouchAndConvertsToTheMainCamerasWorld) {
    Input::SetTouchSupported(true);
    // This empty frame moves the touch to the second one, hence the start time of 2 * 0.125 =
    // 0.25.
    Frame();
    Finger(5, TouchPhase::Began, 100, 100);
    Frame();
    const auto touch = TouchOf(5);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->Phase, TouchPhase::Began);
    EXPECT_EQ(touch->ScreenPosition, Vector2(100, 100));
    EXPECT_EQ(touch->StartScreenPosition, Vector2(100, 100));
    EXPECT_EQ(touch->LastScreenPosition, Vector2(100, 100));
    // Measured from the centre at 50 pixels a unit: (100 - 500) / 50 = -8 and (100 - 250) / 50 =
    // -3.
    EXPECT_NEAR(touch->Position.x, -8, 1e-4);
    EXPECT_NEAR(touch->Position.y, -3, 1e-4);
    // A new record has no past, so its start and last positions equal the current one and it shows
    // no movement.
    EXPECT_EQ(touch->StartPosition, touch->Position);
    EXPECT_EQ(touch->LastPosition, touch->Position);
    EXPECT_EQ(touch->TouchStartTime, 2 * kFrame);
    EXPECT_FALSE(touch->IsConsumed());
    EXPECT_EQ(touch->ToString(), "5: (-8,-3) Began");
}

TEST_F(TouchManagerTest, CallsWithinOneFrameShareOneRefreshAndEveryCallHandsOutTheSameMap) {
    // The address is kept to show that later refreshes, even one that empties the map, change this
    // same object. References to single records carry no such promise here.
    toolkit::TouchPointDictionary* const map = &TouchManager::GetTouches();
    Button(0, true, 100, 100);
    Frame();
    ASSERT_EQ(Ids(), std::vector<toolkit::TouchId>{TouchManager::MOUSE_LEFT_CLICK_ID});
    MoveMouse(200, 100);
    Frame();
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(&TouchManager::GetTouches(), map);
        // A second refresh would find the mouse where it was last seen: Stationary.
        const auto touch = TouchOf(1);
        ASSERT_TRUE(touch);
        EXPECT_EQ(touch->Phase, TouchPhase::Moved);
        // The velocity is the change since the previous refresh, not a rate per second: 200 - 100
        // = 100 pixels, or 2 units. Per second it would be eight times that.
        EXPECT_EQ(touch->ScreenVelocity(), Vector2(100, 0));
        EXPECT_NEAR(touch->Velocity().x, 2, 1e-4);
    }
    Button(0, false, 200, 100);
    // The first frame takes in the release, and the second drops the ended touch from the map.
    Frame();
    Frame();
    EXPECT_TRUE(TouchManager::GetTouches().empty());
    EXPECT_EQ(&TouchManager::GetTouches(), map);
}

TEST_F(TouchManagerTest, WhileGameTimeStandsStillTheMapKeepsItsFirstRefresh) {
    Input::SetTouchSupported(true);
    Frame();
    Finger(2, TouchPhase::Began, 100, 100);
    Frame();
    ASSERT_EQ(TouchOf(2)->Phase, TouchPhase::Began);
    // Frames still run with a scale of 0, but the game clock stops. Refreshes follow that clock,
    // so the events below leave the map unchanged.
    engine::Time::setTimeScale(0);
    Finger(2, TouchPhase::Moved, 300, 100);
    Frame();
    Finger(3, TouchPhase::Began, 400, 400);
    Frame();
    EXPECT_EQ(Ids(), std::vector<toolkit::TouchId>{2});
    EXPECT_EQ(TouchOf(2)->Phase, TouchPhase::Began);
    EXPECT_EQ(TouchOf(2)->ScreenPosition, Vector2(100, 100));
    engine::Time::setTimeScale(1);
    Finger(2, TouchPhase::Moved, 350, 100);
    Frame();
    // Finger 3 landed while the clock stood still and appears with the first refresh after it.
    EXPECT_EQ(Ids(), (std::vector<toolkit::TouchId>{2, 3}));
    EXPECT_EQ(TouchOf(2)->Phase, TouchPhase::Moved);
    // The last position is that of the previous refresh. The move to 300 was never recorded, so
    // this movement spans 100 to 350.
    EXPECT_EQ(TouchOf(2)->LastScreenPosition, Vector2(100, 100));
}

// A finger id that lands again in the very next frame continues its record; one frame without
// touches in between, and it starts afresh.
TEST_F(TouchManagerTest, AFingerIdContinuesItsRecordOnlyAcrossConsecutiveRefreshes) {
    Input::SetTouchSupported(true);
    for (const int framesBetween : {0, 1}) {
        SCOPED_TRACE(framesBetween);
        Frame();
        Finger(5, TouchPhase::Began, 100, 100);
        Frame();
        const float started = Now();
        // The mark serves as a tracer: if it is still set after the finger lands again, the old
        // record was continued.
        TouchManager::GetTouches().Get(5)->Consume();
        Finger(5, TouchPhase::Ended, 150, 100);
        Frame();
        ASSERT_EQ(TouchOf(5)->Phase, TouchPhase::Ended);
        ASSERT_TRUE(TouchOf(5)->IsConsumed());
        for (int i = 0; i < framesBetween; ++i) {
            Frame();
            EXPECT_TRUE(TouchManager::GetTouches().empty());
            EXPECT_TRUE(TouchManager::GetTouches().empty());  // and stays so for every call
        }
        Finger(5, TouchPhase::Began, 400, 300);
        Frame();
        const auto again = TouchOf(5);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Phase, TouchPhase::Began);
        EXPECT_EQ(again->ScreenPosition, Vector2(400, 300));
        if (framesBetween == 0) {
            // The continued record keeps its start and its consumed mark although the phase is
            // Began again. Only the last position moves on, to where the finger lifted. Began,
            // Ended and Began lie one frame apart, which gives a duration of 2 * 0.125.
            EXPECT_EQ(again->TouchStartTime, started);
            EXPECT_EQ(again->StartScreenPosition, Vector2(100, 100));
            EXPECT_EQ(again->LastScreenPosition, Vector2(150, 100));
            EXPECT_TRUE(again->IsConsumed());
            EXPECT_EQ(again->Duration(), 2 * kFrame);
        } else {
            // One refresh without the finger is enough to forget the record, so start, last
            // position and consumed mark begin anew.
            EXPECT_EQ(again->TouchStartTime, Now());
            EXPECT_EQ(again->StartScreenPosition, Vector2(400, 300));
            EXPECT_EQ(again->LastScreenPosition, Vector2(400, 300));
            EXPECT_FALSE(again->IsConsumed());
        }
        // Lifts the finger and leaves one more frame for the record to vanish, so the next pass
        // doesn't continue it.
        Finger(5, TouchPhase::Ended, 400, 300);
        Frame();
        Frame();
    }
}

TEST_F(TouchManagerTest, AMouseButtonIsBeganWhenPressedThenStationaryUntilItMovesAndEndedWhenReleased) {
    struct Case {
        const char* name;
        float toX;  // the mouse moves from (1, 1) to (toX, 1) while held
        TouchPhase phase;
    };
    // 1.000001f is a different float from 1, so the second row shows that a tiny difference is
    // tolerated. The limit lies somewhere between a millionth and a thousandth of a pixel.
    const Case cases[] = {
        {"not moved", 1, TouchPhase::Stationary},
        {"moved far below a pixel", 1.000001f, TouchPhase::Stationary},
        {"moved a thousandth of a pixel", 1.001f, TouchPhase::Moved},
        {"moved a pixel", 2, TouchPhase::Moved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Button(0, true, 1, 1);
        Frame();
        EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Began);
        MoveMouse(c.toX, 1);
        Frame();
        EXPECT_EQ(TouchOf(1)->Phase, c.phase);
        // A frame without a mouse event ends the movement, so the phase falls back to Stationary
        // while the button is held.
        Frame();
        EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Stationary);
        Button(0, false, c.toX, 1);
        Frame();
        EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Ended);
        Frame();
        EXPECT_TRUE(TouchManager::GetTouches().empty());
    }
}

// The engine holds the release of a click within one frame back to the next frame; a press in
// that frame too makes it pressed and released at once, which counts as a press.
TEST_F(TouchManagerTest, AClickWithinOneFrameIsOneBeganTouchThenEndedUnlessItIsPressedAgain) {
    for (const bool pressedAgain : {false, true}) {
        SCOPED_TRACE(pressedAgain);
        // Both events are queued before one Frame. Without the held-back release, this click would
        // never show as a pressed button.
        Button(0, true, 300, 200);
        Button(0, false, 300, 200);
        Frame();
        EXPECT_EQ(Ids(), std::vector<toolkit::TouchId>{1});
        EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Began);
        // The new press meets the held-back release in the same frame. The touch is then Began
        // twice in a row and needs a release of its own below.
        if (pressedAgain) Button(0, true, 300, 200);
        Frame();
        EXPECT_EQ(Ids(), std::vector<toolkit::TouchId>{1});
        EXPECT_EQ(TouchOf(1)->Phase, pressedAgain ? TouchPhase::Began : TouchPhase::Ended);
        if (pressedAgain) Button(0, false, 300, 200);
        Frame();
        if (pressedAgain) {
            EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Ended);
            // The second press ends one frame later than the plain click, so it also needs one
            // more frame until the map is empty.
            Frame();
        }
        EXPECT_TRUE(TouchManager::GetTouches().empty());
    }
}

TEST_F(TouchManagerTest, EachMouseButtonIsATouchOfItsOwnIdInButtonOrder) {
    // Pressed in the order 2, 0, 1, yet the ids come out as 1, 2, 3: the order follows the button
    // numbers, not the events.
    Button(2, true, 300, 200);
    Button(0, true, 300, 200);
    Button(1, true, 300, 200);
    Frame();
    EXPECT_EQ(Ids(), (std::vector<toolkit::TouchId>{TouchManager::MOUSE_LEFT_CLICK_ID, TouchManager::MOUSE_RIGHT_CLICK_ID,
                                       TouchManager::MOUSE_MIDDLE_CLICK_ID}));
    Button(0, false, 300, 200);
    Frame();
    EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Ended);
    EXPECT_EQ(TouchOf(2)->Phase, TouchPhase::Stationary);
    // An ended touch is reported for one refresh, so the left button is gone now while the other
    // two stay.
    Frame();
    EXPECT_EQ(Ids(), (std::vector<toolkit::TouchId>{2, 3}));
}

// A touch laptop, or a page with touch: the fingers and the mouse's buttons in one map, fingers
// first, the mouse's ids clear of every finger id. Where only a mouse exists its ids are 1, 2, 3,
// until the first finger moves them clear for the rest of the world.
TEST_F(TouchManagerTest, FingersAndTheMouseShareOneMapWithIdsThatCannotCollide) {
    // The expected lists below place the mouse ids behind a finger id of the largest int, so
    // TouchId has to hold values beyond that.
    constexpr toolkit::TouchId kBase = TouchManager::MouseIdBaseBesideFingers;
    for (const bool touchScreen : {true, false}) {
        SCOPED_TRACE(touchScreen);
        testing_support::TestWorld run;
        run.AddCamera();
        Input::SetTouchSupported(touchScreen);
        Button(0, true, 100, 100);
        run.Step(1, kFrame);
        // With touch support the mouse starts at the shifted ids. Without it, the left button is
        // pressed as id 1 and has to give that id up once a finger arrives.
        const toolkit::TouchId left = touchScreen ? kBase + 1 : TouchManager::MOUSE_LEFT_CLICK_ID;
        EXPECT_EQ(TouchManager::MouseId(0), left);
        EXPECT_EQ(Ids(), std::vector<toolkit::TouchId>{left});
        EXPECT_EQ(TouchOf(left)->Phase, TouchPhase::Began);
        // Fingers with the ids the mouse has where it is alone, and the biggest one there is.
        for (const int id : {1, 2, 3, std::numeric_limits<int>::max()}) Finger(id, TouchPhase::Began, 400, 300);
        Button(1, true, 200, 200);
        run.Step(1, kFrame);
        // On the pass without touch support, the held left button moves from id 1 to kBase + 1 in
        // this frame. Finger 1 takes the freed id with a record of its own, as its Began phase and
        // its position show.
        EXPECT_EQ(Ids(), (std::vector<toolkit::TouchId>{1, 2, 3, std::numeric_limits<int>::max(), kBase + 1, kBase + 2}));
        EXPECT_EQ(TouchOf(1)->Phase, TouchPhase::Began);
        EXPECT_EQ(TouchOf(1)->ScreenPosition, Vector2(400, 300));
        EXPECT_EQ(TouchOf(kBase + 2)->Phase, TouchPhase::Began);
        EXPECT_EQ(TouchOf(kBase + 2)->ScreenPosition, Vector2(200, 200));
        // The fingers lift, the mouse's buttons stay theirs.
        for (const int id : {1, 2, 3, std::numeric_limits<int>::max()}) Finger(id, TouchPhase::Ended, 400, 300);
        Button(0, false, 200, 200);
        // The first of the two frames reports the lifted fingers and the left button as ended, the
        // second removes them. The right button is still held.
        run.Step(2, kFrame);
        EXPECT_EQ(Ids(), std::vector<toolkit::TouchId>{kBase + 2});
        // The ids stay shifted although no finger is left, so an id already handed out for a held
        // button remains valid.
        EXPECT_EQ(TouchManager::MouseId(1), kBase + 2);
    }
}

TEST_F(TouchManagerTest, ANewWorldStartsWithoutTheTouchesOfTheOneBefore) {
    {
        testing_support::TestWorld earlier;
        earlier.AddCamera();
        Input::SetTouchSupported(true);
        Finger(5, TouchPhase::Began, 100, 100);
        // Twenty frames take the touch well past its first one, so it is Stationary when looked
        // at. This makes it easy to tell from the new touch with the same id.
        earlier.Step(20, kFrame);
        ASSERT_EQ(TouchOf(5)->Phase, TouchPhase::Stationary);
        // The block ends with the touch still held and consumed. A record that leaked into the
        // next world would show the mark, the old start position or a phase other than Began.
        TouchManager::GetTouches().Get(5)->Consume();
    }
    testing_support::TestWorld later;
    later.AddCamera();
    Input::SetTouchSupported(true);
    Finger(5, TouchPhase::Began, 400, 300);
    later.Step(1, kFrame);
    const auto touch = TouchOf(5);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->Phase, TouchPhase::Began);
    // The new world's clock starts from 0 again, so its first frame lies at kFrame.
    EXPECT_EQ(touch->TouchStartTime, kFrame);
    EXPECT_EQ(touch->StartScreenPosition, Vector2(400, 300));
    EXPECT_FALSE(touch->IsConsumed());
}

TEST(TouchPointTest, OnlyMovedAndStationaryAreContinuous) {
    const std::pair<TouchPhase, bool> cases[] = {{TouchPhase::Began, false},
                                                 {TouchPhase::Moved, true},
                                                 {TouchPhase::Stationary, true},
                                                 {TouchPhase::Ended, false},
                                                 {TouchPhase::Canceled, false}};
    for (const auto& [phase, continuous] : cases) {
        // Nothing but the phase is set, so the answer has to come from the phase alone.
        TouchPoint touch;
        touch.Phase = phase;
        EXPECT_EQ(touch.IsContinuous(), continuous) << toolkit::PhaseName(phase);
    }
}

using ScreenDragTest = TouchManagerTest;

// A full-screen element that takes pointers.
void CoverWithInterface(engine::Scene& scene) {
    auto& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    canvasObject.AddComponent<engine::RectTransform>();
    auto& panel = canvasObject.CreateChild("Panel");
    // Far larger than the 1000 x 500 screen, so a pointer anywhere on it is over the panel.
    panel.AddComponent<engine::RectTransform>().setSizeDelta({10000, 10000});
    panel.AddComponent<engine::Image>();
}

TEST_F(ScreenDragTest, TheRightButtonDragsFromWhereItWasPressedUntilItIsNoLongerReported) {
    MoveMouse(100, 100);
    Frame();
    EXPECT_EQ(TouchManager::UpdateScreenDrag(), nullptr);
    Button(0, true, 100, 100);  // the left button makes no drag
    Frame();
    EXPECT_EQ(TouchManager::UpdateScreenDrag(), nullptr);
    // The left release and the right press arrive in one frame. The ending left touch must neither
    // block the drag nor join it.
    Button(0, false, 100, 100);
    Button(1, true, 100, 100);
    Frame();
    // Asked again in each frame below, because this call moves the drag on and answers null when
    // there is none.
    const toolkit::TouchDragEvent* drag = TouchManager::UpdateScreenDrag();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->DraggingTouchIds, std::vector<toolkit::TouchId>{TouchManager::MOUSE_RIGHT_CLICK_ID});
    EXPECT_EQ(drag->Phase, TouchPhase::Began);
    EXPECT_EQ(drag->StartDraggingScreenPoint, Vector2(100, 100));
    EXPECT_EQ(drag->CurrentDraggingScreenPoint, Vector2(100, 100));

    MoveMouse(180, 120);
    Frame();
    drag = TouchManager::UpdateScreenDrag();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->Phase, TouchPhase::Moved);
    // The start stays at the press for the whole drag, so a consumer can work out the total offset
    // of (80, 20) without keeping its own start.
    EXPECT_EQ(drag->StartDraggingScreenPoint, Vector2(100, 100));
    EXPECT_EQ(drag->CurrentDraggingScreenPoint, Vector2(180, 120));
    Frame();
    EXPECT_EQ(TouchManager::UpdateScreenDrag()->Phase, TouchPhase::Stationary);
    // Once a consumer has taken the touch, its moves no longer carry the drag.
    TouchManager::GetTouches().Get(2)->Consume();
    MoveMouse(300, 120);
    Frame();
    drag = TouchManager::UpdateScreenDrag();
    // The phase still follows the touch and says Moved, but the drag point stays at the last place
    // before the touch was consumed. A consumer that looks at the phase alone would see movement
    // where the point has none.
    EXPECT_EQ(drag->Phase, TouchPhase::Moved);
    EXPECT_EQ(drag->CurrentDraggingScreenPoint, Vector2(180, 120));

    Button(1, false, 300, 120);
    Frame();
    // The frame of the release still hands out the drag, now Ended, so a consumer gets one chance
    // to finish. In the next frame the result is null and the stored drag is empty.
    ASSERT_NE(TouchManager::UpdateScreenDrag(), nullptr);
    EXPECT_EQ(TouchManager::TouchDragEvent->Phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(TouchManager::UpdateScreenDrag(), nullptr);
    EXPECT_FALSE(TouchManager::TouchDragEvent.has_value());
}

TEST_F(ScreenDragTest, NoDragStartsWithoutAMouseOrFromAConsumedTouchOrOverTheInterface) {
    struct Case {
        const char* name;
        bool mousePresent;
        bool consumed;
        bool overInterface;
    };
    const Case cases[] = {
        {"no mouse", false, false, false},
        {"consumed", true, true, false},
        {"over the interface", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld run;
        run.AddCamera();
        Input::SetMousePresent(c.mousePresent);
        if (c.overInterface) CoverWithInterface(run.scene);
        Button(1, true, 100, 100);
        run.Step(1, kFrame);
        // The touch exists in all three cases, even with no mouse present. A null drag below
        // therefore comes from the drag's own conditions and not from a missing touch.
        ASSERT_EQ(Ids(), std::vector<toolkit::TouchId>{2});
        // Consumed before the first drag update, so the drag must not start. Consuming a touch
        // during a drag freezes its point instead.
        if (c.consumed) TouchManager::GetTouches().Get(2)->Consume();
        // The button stays down while the mouse moves to 150, 200 and 250, which shows that a
        // refused press doesn't turn into a drag in a later frame.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(TouchManager::UpdateScreenDrag(), nullptr);
            MoveMouse(100 + 50.0f * static_cast<float>(frame + 1), 100);
            run.Step(1, kFrame);
        }
    }
}

TEST_F(ScreenDragTest, WithATouchScreenTheFingerWithTheRightButtonsIdDrags) {
    Input::SetTouchSupported(true);
    Finger(1, TouchPhase::Began, 100, 100);
    Frame();
    // Finger 1 has the id of the left button, which starts no drag.
    EXPECT_EQ(TouchManager::UpdateScreenDrag(), nullptr);
    Finger(2, TouchPhase::Began, 200, 100);
    Frame();
    const toolkit::TouchDragEvent* drag = TouchManager::UpdateScreenDrag();
    ASSERT_NE(drag, nullptr);
    // The drag starts where finger 2 landed. Finger 1, still down at (100, 100), has no part in
    // it.
    EXPECT_EQ(drag->StartDraggingScreenPoint, Vector2(200, 100));
}

}  // namespace
