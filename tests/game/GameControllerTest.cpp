#include "game/GameController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "game/FireworkController.h"
#include "game/RoundFirework.h"
#include "tests/support/TestWorld.h"

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;

namespace {

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterRoundFirework();
        game::GameController::IsEditor = false;
        world.AddCamera();
        controller = &world.scene.CreateObject("GamePlay").AddComponent<game::GameController>();
    }
    void TearDown() override { game::GameController::IsEditor = false; }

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
    EXPECT_NEAR(record.Position.x, 0, 1e-4);
    EXPECT_NEAR(record.Position.y, 0, 1e-4);
    EXPECT_EQ(record.PositionRaw, engine::Vector2(500, 250));
    EXPECT_EQ(controller->TouchPointList.size(), 1u);
}

TEST_F(LauncherTest, AFireworkLaunchedMidFrameBurstsWithItsOwnColourAndSpeed) {
    Touch(7, TouchPhase::Began, 500, 250);
    world.Step(2, 1.0f / 60);  // launched in the first frame; started and burst in the second
    engine::ParticleSystem* sparks = nullptr;
    for (auto* ps : world.world.ParticleSystems())
        if (ps) sparks = ps;
    ASSERT_NE(sparks, nullptr);
    auto* firework = sparks->GetComponent<game::FireworkController>();
    std::vector<engine::Particle> particles;
    ASSERT_GT(sparks->GetParticles(particles), 0);
    EXPECT_EQ(particles[0].startColor, firework->startColor());
    EXPECT_FLOAT_EQ(particles[0].startLifetime, firework->maxLifetime());
    float fastest = 0;
    for (const auto& p : particles) fastest = std::max(fastest, p.velocity.Magnitude());
    // One step of drag later the fastest spark is still near the firework's own start speed.
    EXPECT_LE(fastest, sparks->main.startSpeed);
    EXPECT_GT(fastest, sparks->main.startSpeed * (1 - sparks->main.drag / 60) * 0.98f);
}

TEST_F(LauncherTest, AFingerHeldStillLaunchesAgainOnlyAfterMoreThanTheFullDelay) {
    Touch(1, TouchPhase::Began, 100, 100);
    EXPECT_EQ(Launches(1, 0.125f), 1);
    // Touch time 0.125 and 0.25 are not more than 0.3; 0.375 is.
    EXPECT_EQ(Launches(2, 0.125f), 0);
    EXPECT_EQ(Launches(1, 0.125f), 1);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(1).LastSpawn, 0.375f);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(1).FireworkDelayBonus, 1.0f);
}

TEST_F(LauncherTest, AFastFingerLaunchesAtMostOncePerFrame) {
    Touch(3, TouchPhase::Began, 0, 250);
    EXPECT_EQ(Launches(1, 0.05f), 1);
    // 45 pixels per frame is 4.5 % of the width: the delay shrinks to 0.03 s.
    long long launched = 0;
    for (int frame = 1; frame <= 10; ++frame) {
        Touch(3, TouchPhase::Moved, 45.0f * static_cast<float>(frame), 250);
        launched += Launches(1, 0.05f);
    }
    EXPECT_EQ(launched, 10);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(3).FireworkDelayBonus, 0.1f);
}

TEST_F(LauncherTest, TheFirstMoveAfterLandingComparesAgainstTheLandingPosition) {
    Touch(2, TouchPhase::Began, 100, 100);
    world.Step(1, 0.02f);
    Touch(2, TouchPhase::Moved, 120, 100);  // 20 px of 1000: bonus 1 - 0.4
    world.Step(1, 0.02f);
    EXPECT_NEAR(controller->TouchPointDictionary.at(2).FireworkDelayBonus, 0.6f, 1e-6);
    world.Step(1, 0.02f);  // stationary now: no movement, full delay
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(2).FireworkDelayBonus, 1.0f);
}

TEST_F(LauncherTest, LiftedFingersNeverLaunchAndKeepTheirRecordForTheNextTouch) {
    Touch(4, TouchPhase::Began, 100, 100);
    world.Step(1, 0.125f);
    Touch(4, TouchPhase::Ended, 100, 100);
    EXPECT_EQ(Launches(1, 0.125f), 0);
    EXPECT_EQ(controller->TouchPointDictionary.at(4).Phase, TouchPhase::Ended);
    EXPECT_EQ(Launches(10, 0.125f), 0);
    EXPECT_TRUE(controller->TouchPointList.empty());
    // The same finger id lands again: the old record is reset and reused.
    Touch(4, TouchPhase::Began, 300, 300);
    EXPECT_EQ(Launches(1, 0.125f), 1);
    EXPECT_EQ(controller->TouchPointDictionary.size(), 1u);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(4).Duration, 0.0f);
}

TEST_F(LauncherTest, TwentyFingersAtOnceEachLaunchOne) {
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
    world.Step(1, 0.125f);
    EXPECT_TRUE(controller->TouchPointDictionary.contains(9));
}

TEST_F(LauncherTest, APressInTheCurrentFrameIsTheOnlyMouseReset) {
    game::GameController::IsEditor = true;
    Input::Enqueue(InputEvent::Mouse(0, true, 500, 250));
    world.Step(3, 0.125f);
    EXPECT_FLOAT_EQ(controller->TouchPointDictionary.at(1).Duration, 0.25f);
    Input::Enqueue(InputEvent::Mouse(0, false, 500, 250));
    world.Step(1, 0.125f);
    Input::Enqueue(InputEvent::Mouse(0, true, 600, 250));
    EXPECT_EQ(Launches(1, 0.125f), 1);
    const auto& record = controller->TouchPointDictionary.at(1);
    EXPECT_EQ(record.Phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(record.Duration, 0.0f);
    EXPECT_FLOAT_EQ(record.FireworkDelayBonus, 0.0f);
}

struct GravityCase {
    const char* name;
    bool editor;
    engine::Vector3 tilt;
    std::vector<engine::KeyCode> keys;
    engine::Vector3 expected;
};

TEST_F(LauncherTest, GravityFollowsTiltOrArrowKeys) {
    using engine::KeyCode;
    const float d = 9.8f / std::sqrt(2.0f);
    const std::vector<GravityCase> cases = {
        {"editor, no key: weightless", true, {0, -1, 0}, {}, {0, 0, 0}},
        {"editor, up and right", true, {}, {KeyCode::UpArrow, KeyCode::RightArrow}, {d, d, 0}},
        {"editor, left and right cancel", true, {}, {KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0, 0}},
        {"device held upright", false, {0, -1, 0}, {}, {0, -9.8f, 0}},
        {"device lying face up", false, {0, 0, -1}, {}, {0, 0, -9.8f}},
        {"a reading of length 0.00001 is no pull", false, {0.00001f, 0, 0}, {}, {0, 0, 0}},
        {"a huge reading is only a direction", false, {0, 1e30f, 0}, {}, {0, 9.8f, 0}},
        {"NaN is no pull", false, {std::nanf(""), 0, 0}, {}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameController::IsEditor = c.editor;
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
