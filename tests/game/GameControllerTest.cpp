// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "game/FireworkController.h"
#include "game/RoundFirework.h"
#include "tests/support/TestWorld.h"

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;

namespace {

// Feeds made-up touch, mouse, tilt and key events to a GameController in a small test world, and
// checks the fireworks launched, the records kept per finger and the gravity that results. Events
// are only queued at first; they take effect when the world is next stepped, so a test queues a
// frame's input and then steps. Launches are read from a counter on FireworkController, and finger
// state from the controller's TouchPointDictionary, which keeps lifted fingers, and its
// TouchPointList, which drops them. The IsEditor switch is static and shared between tests, so it
// is set to false before and after each one.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterRoundFirework();
        game::GameController::IsEditor = false;
        world.AddCamera();
        controller = &world.scene.CreateObject("GamePlay").AddComponent<game::GameController>();
    }
    void TearDown() override { game::GameController::IsEditor = false; }

    // The counter belongs to the class and keeps running across tests, so only the difference
    // around the steps means anything. With several frames the result is their sum, not a count
    // per frame.
    long long Launches(int frames, float dt) {
        const long long before = game::FireworkController::LaunchedCount();
        world.Step(frames, dt);
        return game::FireworkController::LaunchedCount() - before;
    }
    void Touch(int id, TouchPhase phase, float x, float y) { Input::Enqueue(InputEvent::TouchAt(id, phase, x, y)); }

    testing_support::TestWorld world;  // 1000 x 500 pixels
    game::GameController* controller = nullptr;
};

TEST_F(LauncherTest, AFingerThatLandsLaunchesInThatSameFrameUnderTheFinger) {
    Touch(7, TouchPhase::Began, 500, 250);  // the centre of the screen is the world origin
    EXPECT_EQ(Launches(1, 0.125f), 1);
    const auto& record = controller->TouchPointDictionary.at(7);
    EXPECT_EQ(record.ID, 7);
    // Position is in world units while PositionRaw stays in screen pixels: (500, 250) is half of
    // 1000 by 500 and so lands on the origin.
    EXPECT_NEAR(record.Position.x, 0, 1e-4);
    EXPECT_NEAR(record.Position.y, 0, 1e-4);
    EXPECT_EQ(record.PositionRaw, engine::Vector2(500, 250));
    EXPECT_EQ(controller->TouchPointList.size(), 1u);
}

TEST_F(LauncherTest, AFireworkLaunchedMidFrameBurstsWithItsOwnColourAndSpeed) {
    Touch(7, TouchPhase::Began, 500, 250);
    world.Step(2, 1.0f / 60);  // launched in the first frame; started and burst in the second
    engine::ParticleSystem* sparks = nullptr;
    // Entries in this list can be null, hence the check; the last live system is kept, which is
    // the one firework launched here.
    for (auto* ps : world.world.ParticleSystems())
        if (ps) sparks = ps;
    ASSERT_NE(sparks, nullptr);
    auto* firework = sparks->GetComponent<game::FireworkController>();
    std::vector<engine::Particle> particles;
    // Stops the test when there are no sparks, since particles[0] is read right below.
    ASSERT_GT(sparks->GetParticles(particles), 0);
    EXPECT_EQ(particles[0].startColor, firework->startColor());
    EXPECT_FLOAT_EQ(particles[0].startLifetime, firework->maxLifetime());
    float fastest = 0;
    for (const auto& p : particles) fastest = std::max(fastest, p.velocity.magnitude());
    // One step of drag later the fastest spark is still near the firework's own start speed:
    // at most that speed after one step of the template's drag (the part that grows with speed
    // taken at the start speed), and not much less.
    const float speed = sparks->main.startSpeed;
    // The share of its speed a spark keeps after one step of 1/60 s. The linear drag takes its
    // part off in the numerator, and the quadratic part divides by a term that grows with speed.
    // Without drag the share is 1; a linear drag of 0.6 alone would give 0.99.
    const float oneStep = (1 - sparks->main.drag / 60) / (1 + sparks->main.quadraticDrag * speed / 60);
    // The upper bound allows only for float rounding, while the lower one leaves 5 % because no
    // spark need start at exactly the full speed.
    EXPECT_LE(fastest, speed * oneStep * 1.0001f);
    EXPECT_GT(fastest, speed * oneStep * 0.95f);
}

TEST_F(LauncherTest, AFingerLaunchesAgainOnlyAfterMoreThanItsDelay) {
    // Steps whose touch time lands exactly on the delay times the movement bonus in float
    // arithmetic (doubling is exact): equal is not yet due, one more step is.
    struct Case {
        // One way of holding the finger: the frame time, how far the finger moves per frame, and
        // the share of the full delay that this movement should leave.
        const char* name;
        float dt;
        float stepPixels;
        float bonus;
    };
    const Case cases[] = {
        {"held still: the full 0.3 s", 0.15f, 0, 1.0f},
        {"25 px a frame of 1000: half the delay", 0.075f, 25, 0.5f},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new finger per case, so that no record from the case before is reused.
        ++id;
        float x = 100;
        Touch(id, TouchPhase::Began, x, 100);
        EXPECT_EQ(Launches(1, c.dt), 1);
        const auto& record = controller->TouchPointDictionary.at(id);
        // Captures x by reference, so the finger moves on with each call. A still finger queues no
        // event at all and must be timed all the same.
        auto moveAndLaunches = [&] {
            x += c.stepPixels;
            if (c.stepPixels > 0) Touch(id, TouchPhase::Moved, x, 100);
            return Launches(1, c.dt);
        };
        // Held still, the touch time goes 0.15, 0.3, 0.45: the second value equals the delay and
        // launches nothing, the third exceeds it. With the moving finger it goes 0.075, 0.15,
        // 0.225 against a delay of 0.15.
        EXPECT_EQ(moveAndLaunches(), 0);
        EXPECT_EQ(moveAndLaunches(), 0);
        ASSERT_EQ(record.FireworkDelayBonus, c.bonus);
        // Compared exactly on purpose: if the two sides differed by a rounding error, the test
        // would no longer stand on the boundary between waiting and launching.
        ASSERT_EQ(record.Duration, record.LastSpawn + controller->fireworkDelay() * record.FireworkDelayBonus);
        EXPECT_EQ(moveAndLaunches(), 1);
        // LastSpawn takes the touch time of the launch itself, not the moment the delay ran out,
        // so time beyond the delay is not carried over.
        EXPECT_FLOAT_EQ(record.LastSpawn, 3 * c.dt);
        Touch(id, TouchPhase::Ended, x, 100);
        world.Step(2, c.dt);
    }
}

TEST_F(LauncherTest, AFastFingerLaunchesAtMostOncePerFrameAndWaitsATenthOfTheDelayAtLeast) {
    Touch(3, TouchPhase::Began, 0, 250);
    EXPECT_EQ(Launches(1, 0.05f), 1);
    // 45 pixels per frame is 4.5 % of the width: the delay shrinks to 0.03 s.
    long long launched = 0;
    // Each frame of 0.05 s is longer than the 0.03 s delay, so a launch is due in all ten.
    for (int frame = 1; frame <= 10; ++frame) {
        Touch(3, TouchPhase::Moved, 45.0f * static_cast<float>(frame), 250);
        launched += Launches(1, 0.05f);
    }
    EXPECT_EQ(launched, 10);
    // 200 pixels per frame would give no delay at all; a tenth of it, 0.03 s, is the least,
    // so in frames of 0.02 s the finger launches every other frame.
    launched = 0;
    for (int frame = 1; frame <= 10; ++frame) {
        // Swinging between two points keeps the finger on the screen while each move is 200
        // pixels. The loop above ended at 450, so the first move to 650 is just as long.
        Touch(3, TouchPhase::Moved, frame % 2 ? 650.0f : 450.0f, 250);
        // After a launch the touch time is 0.02 s further on, which is too early, then 0.04 s,
        // which is past 0.03 s. The even frames launch, five out of ten.
        launched += Launches(1, 0.02f);
    }
    EXPECT_EQ(launched, 5);
    EXPECT_EQ(controller->TouchPointDictionary.at(3).FireworkDelayBonus, 0.1f);
}

TEST_F(LauncherTest, TheFirstMoveAfterLandingComparesAgainstTheLandingPosition) {
    Touch(2, TouchPhase::Began, 100, 100);
    world.Step(1, 0.02f);
    Touch(2, TouchPhase::Moved, 120, 100);  // 20 px of 1000: bonus 1 - 0.4
    world.Step(1, 0.02f);
    // Measured from the origin instead of the landing point, the move would be at least 120
    // pixels, and the bonus would sit at its floor of 0.1.
    EXPECT_NEAR(controller->TouchPointDictionary.at(2).FireworkDelayBonus, 0.6f, 1e-6);
    world.Step(1, 0.02f);  // stationary now: no movement, full delay
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(2).FireworkDelayBonus, 1.0f);
}

TEST_F(LauncherTest, LiftedFingersNeverLaunchAndKeepTheirRecordForTheNextTouch) {
    Touch(4, TouchPhase::Began, 100, 100);
    world.Step(1, 0.125f);
    Touch(4, TouchPhase::Ended, 100, 100);
    world.Step(1, 0.125f);
    EXPECT_EQ(controller->TouchPointDictionary.at(4).Phase, TouchPhase::Ended);
    // Ten frames are 1.25 s, more than four full delays, so a finger still counted as down would
    // have launched.
    EXPECT_EQ(Launches(10, 0.125f), 0);
    EXPECT_TRUE(controller->TouchPointList.empty());
    // The same finger id lands again: the old record is reset and reused.
    Touch(4, TouchPhase::Began, 300, 300);
    EXPECT_EQ(Launches(1, 0.125f), 1);
    // Still one entry: landing again under the same id must not add a second record.
    EXPECT_EQ(controller->TouchPointDictionary.size(), 1u);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(4).Duration, 0.0f);
    EXPECT_EQ(controller->TouchPointDictionary.at(4).PositionRaw, engine::Vector2(300, 300));
}

// One event of a finger, or focus lost (id kLost).
struct FingerEvent {
    int id;
    TouchPhase phase;
};
// No finger in these cases has a negative id, so this value cannot be mistaken for one. The phase
// beside it is ignored.
constexpr int kLost = -1;

// The two lists run side by side: launches[n] is the count expected for frames[n], so each needs
// an entry for every frame.
struct FingerSequence {
    const char* name;
    std::vector<std::vector<FingerEvent>> frames;  // events queued before each frame of 0.125 s
    std::vector<long long> launches;                // fireworks launched in each of those frames
};

TEST_F(LauncherTest, NoRunOfLiftsAndLandingsLeavesAFingerLaunchingOrLaunchesOneTwiceAFrame) {
    constexpr auto B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended, C = TouchPhase::Canceled;
    // Starts with a lift because the finger is already down from the frame before, and ends with
    // one so that it is up afterwards.
    std::vector<FingerEvent> repeats{{1, E}};
    for (int i = 0; i < 20; ++i) {
        repeats.push_back({1, B});
        repeats.push_back({1, E});
    }
    std::vector<FingerEvent> allDown, allRelanded, allUp;
    for (int id = 0; id < engine::Input::kMaxTouches; ++id) {
        allDown.push_back({id, B});
        // Each finger is down already, so it lifts, lands and lifts again within the frame; that
        // landing still has to launch once.
        allRelanded.insert(allRelanded.end(), {{id, E}, {id, B}, {id, E}});
        allUp.push_back({id, E});
    }
    // Were finger 99 taken in, this frame would launch one more than kMaxTouches.
    allRelanded.push_back({99, B});  // no room for it
    // In the frames of 0.125 s a held finger reaches 0.125, 0.25 and 0.375 s, so it launches again
    // in the third frame after landing. That gives the 1, 0, 0, 1 of the finger that is still
    // held; the others are lifted before then or launch by landing anew.
    const std::vector<FingerSequence> cases = {
        {"lift, land and lift in one slow frame", {{{1, B}}, {}, {{1, E}, {1, B}, {1, E}}}, {1, 0, 1}},
        {"lift and land in one frame", {{{1, B}}, {{1, M}, {1, E}, {1, B}}, {}, {}, {{1, E}}}, {1, 1, 0, 0, 0}},
        {"land, lift and land in one frame: still held", {{{1, B}, {1, E}, {1, B}}, {}, {}, {}, {{1, C}}},
         {1, 0, 0, 1, 0}},
        {"twenty taps in one frame", {{{1, B}}, repeats}, {1, 1}},
        {"focus lost and a landing in one frame", {{{1, B}, {2, B}}, {{kLost, B}, {1, B}}, {{1, E}}}, {2, 1, 0}},
        {"every one of 32 fingers lifts and lands", {allDown, allRelanded, {}, allUp},
         {engine::Input::kMaxTouches, engine::Input::kMaxTouches, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller and its records live on through all cases; only the input is cleared, and
        // one step lets the controller see that before the next case begins.
        Input::Reset();
        world.Step(1, 0.125f);
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            for (const FingerEvent& e : c.frames[frame]) {
                if (e.id == kLost) {
                    Input::Enqueue(InputEvent::LostFocus());
                } else {
                    Touch(e.id, e.phase, 20.0f * static_cast<float>(e.id), 100);
                }
            }
            EXPECT_EQ(Launches(1, 0.125f), c.launches[frame]);
            std::set<int> ids;
            // insert reports false for an id already in the set, so a finger listed twice in one
            // frame fails here.
            for (const auto* record : controller->TouchPointList) EXPECT_TRUE(ids.insert(record->ID).second) << record->ID;
        }
        // Ten seconds of frames without input: a finger wrongly left as held would launch many
        // times over.
        EXPECT_EQ(Launches(600, 1.0f / 60), 0);
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_TRUE(controller->TouchPointList.empty());
        for (const auto& [id, record] : controller->TouchPointDictionary) EXPECT_EQ(record.Phase, TouchPhase::Ended) << id;
    }
}

TEST_F(LauncherTest, TwentyFingersAtOnceEachLaunchOne) {
    // All of them land in a single frame, so the limit of one launch per frame must hold for each
    // finger and not for the controller as a whole.
    for (int id = 0; id < 20; ++id) Touch(id, TouchPhase::Began, 40.0f * static_cast<float>(id), 200);
    EXPECT_EQ(Launches(1, 0.016f), 20);
    EXPECT_EQ(controller->TouchPointList.size(), 20u);
}

TEST_F(LauncherTest, InEditorModeTheHeldMouseIsFingerOneAndTouchesAreIgnored) {
    game::GameController::IsEditor = true;
    Input::Enqueue(InputEvent::Mouse(0, true, 500, 250));
    Touch(9, TouchPhase::Began, 100, 100);
    EXPECT_EQ(Launches(1, 0.125f), 1);
    ASSERT_EQ(controller->TouchPointList.size(), 1u);
    EXPECT_EQ(controller->TouchPointList[0]->ID, 1);
    EXPECT_FALSE(controller->TouchPointDictionary.contains(9));
    // Held without motion counts as Moved; launches follow the full delay.
    EXPECT_EQ(Launches(2, 0.125f), 0);
    EXPECT_EQ(controller->TouchPointDictionary.at(1).Phase, TouchPhase::Moved);
    EXPECT_EQ(Launches(1, 0.125f), 1);
    // Released: the finger still touching is read again.
    Input::Enqueue(InputEvent::Mouse(0, false, 500, 250));
    // Finger 9 was never lifted, only passed over while the button was held, so it gets a record
    // as soon as the mouse lets go.
    world.Step(1, 0.125f);
    EXPECT_TRUE(controller->TouchPointDictionary.contains(9));
}

TEST_F(LauncherTest, APressInTheCurrentFrameIsTheOnlyMouseReset) {
    game::GameController::IsEditor = true;
    Input::Enqueue(InputEvent::Mouse(0, true, 500, 250));
    world.Step(3, 0.125f);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(1).Duration, 0.25f);
    // Released and pressed again within one frame: the button never reads up.
    Input::Enqueue(InputEvent::Mouse(0, false, 500, 250));
    Input::Enqueue(InputEvent::Mouse(0, true, 600, 250));
    // Holding on would also have launched here, at 0.375 s, so the count alone proves nothing; the
    // Began phase and the zeroed times below show the reset.
    EXPECT_EQ(Launches(1, 0.125f), 1);
    const auto& record = controller->TouchPointDictionary.at(1);
    EXPECT_EQ(record.Phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(record.Duration, 0.0f);
    EXPECT_FLOAT_EQ(record.FireworkDelayBonus, 0.0f);
}

// One reading with the gravity it should give. The tilt is sent in editor rows too, where the keys
// alone must decide.
struct GravityCase {
    const char* name;
    bool editor;
    engine::Vector3 tilt;
    std::vector<engine::KeyCode> keys;
    engine::Vector3 expected;
};

TEST_F(LauncherTest, GravityFollowsTiltOrArrowKeys) {
    using engine::KeyCode;
    // The share of each axis on a diagonal, about 6.93, so that the pull as a whole stays 9.8.
    const float d = 9.8f / std::sqrt(2.0f);
    // The square of 1e30 does not fit in a float, so that row fails if the length is taken from
    // plain squares. The NaN row also has a y of 1, which must not survive on its own.
    const std::vector<GravityCase> cases = {
        {"editor, no key: weightless", true, {0, -1, 0}, {}, {0, 0, 0}},
        {"editor, up and right", true, {}, {KeyCode::UpArrow, KeyCode::RightArrow}, {d, d, 0}},
        {"editor, left and right cancel", true, {}, {KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0, 0}},
        {"editor, down", true, {}, {KeyCode::DownArrow}, {0, -9.8f, 0}},
        {"editor, down and left", true, {}, {KeyCode::DownArrow, KeyCode::LeftArrow}, {-d, -d, 0}},
        {"device held upright", false, {0, -1, 0}, {}, {0, -9.8f, 0}},
        {"device lying face up", false, {0, 0, -1}, {}, {0, 0, -9.8f}},
        {"a reading of length 0.00001 is no pull", false, {0.00001f, 0, 0}, {}, {0, 0, 0}},
        {"a huge reading is only a direction", false, {0, 1e30f, 0}, {}, {0, 9.8f, 0}},
        {"a reading with a NaN is dropped whole", false, {std::nanf(""), 1, 0}, {}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameController::IsEditor = c.editor;
        // Keys are pressed below but never released, so without this the keys of one row would
        // still be held in the next.
        Input::Reset();
        Input::Enqueue(InputEvent::TiltTo(c.tilt.x, c.tilt.y, c.tilt.z));
        for (auto key : c.keys) Input::Enqueue(InputEvent::KeyChange(key, true));
        world.Step(1, 0.02f);
        const engine::Vector3 g = engine::Physics::gravity();
        EXPECT_NEAR(g.x, c.expected.x, 1e-4);
        EXPECT_NEAR(g.y, c.expected.y, 1e-4);
        EXPECT_NEAR(g.z, c.expected.z, 1e-4);
    }
}

}  // namespace
