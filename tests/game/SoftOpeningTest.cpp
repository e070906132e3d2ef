// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/RoundFirework.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "game/GameController.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Taps on a tablet's 1280 x 720 screen, through the launcher: 72 px a world unit, so the
// neighbours' reach of 1.9 units is 136.8 px.
class SoftOpeningTest : public ::testing::Test {
protected:
    SoftOpeningTest() : world(1234, 1280, 720) {}
    void SetUp() override {
        game::RegisterRoundFirework();
        game::GameController::IsEditor = false;
        world.AddCamera();
        world.scene.CreateObject("GamePlay").AddComponent<game::GameController>();
    }
    // A finger lands and lifts: one firework. Returns its particle system, started.
    engine::ParticleSystem& Tap(float x, float y) {
        const int finger = nextFinger++;
        engine::Input::Enqueue(engine::InputEvent::TouchAt(finger, engine::TouchPhase::Began, x, y));
        world.world.Step(kDt);
        engine::Input::Enqueue(engine::InputEvent::TouchAt(finger, engine::TouchPhase::Ended, x, y));
        return *world.world.ParticleSystems().back();
    }
    void Wait(float seconds) { world.Step(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    static bool Soft(const engine::ParticleSystem& ps) {
        const auto* opening = ps.sceneObject().GetComponent<game::SoftOpening>();
        EXPECT_TRUE(opening && opening->decided());
        return opening && opening->soft();
    }

    testing_support::TestWorld world;
    int nextFinger = 1;
};

TEST_F(SoftOpeningTest, ABurstOpensSoftlyOnlyNearAFullOpeningOfTheLastHalfSecond) {
    struct Case {
        const char* what;
        float dx, dy;  // pixels from the first tap
        float after;   // seconds
        bool soft;
    };
    const std::vector<Case> cases = {
        {"beside it in the same frame", 130, 0, 0, true},
        {"just out of reach across", 140, 0, 0, false},
        {"just out of reach upwards", 0, 140, 0, false},
        {"on the spot 0.4 s later", 0, 0, 0.4f, true},
        {"on the spot 0.6 s later", 0, 0, 0.6f, false},
        {"diagonally within reach 0.2 s later", 90, 90, 0.2f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& first = Tap(640, 360);
        EXPECT_FALSE(Soft(first));
        if (c.after > 0) Wait(c.after);
        auto& second = Tap(640 + c.dx, 360 + c.dy);
        EXPECT_EQ(Soft(second), c.soft);
        EXPECT_EQ(second.fadeInFraction, c.soft ? game::SoftOpening::kFadeInFraction : 0.0f);
        Wait(2);  // both gone before the next case
        EXPECT_TRUE(world.world.ParticleSystems().empty());
    }
}

TEST_F(SoftOpeningTest, ASoftOpeningDoesNotSoftenTheNextBurstOnItsSpot) {
    auto& first = Tap(640, 360);
    Wait(0.3f);
    auto& second = Tap(640, 360);
    Wait(0.3f);
    // The first opened 0.6 s ago, the second only softly: the patch opens in full again.
    auto& third = Tap(640, 360);
    EXPECT_FALSE(Soft(first));
    EXPECT_TRUE(Soft(second));
    EXPECT_FALSE(Soft(third));
}

}  // namespace
