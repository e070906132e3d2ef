#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Camera.h"
#include "engine/Physics.h"
#include "tests/support/TestWorld.h"

namespace {

class ParticleTest : public ::testing::Test {
protected:
    engine::ParticleSystem& Make(int burst, engine::Vector3 at = {}) {
        auto& object = world.scene.CreateObject("sparks");
        object.transform().localPosition = at;
        auto& ps = object.AddComponent<engine::ParticleSystem>();
        ps.burstCount = burst;
        ps.main.maxParticles = burst;
        return ps;
    }
    testing_support::TestWorld world;
};

TEST_F(ParticleTest, TheBurstUsesTheSettingsMadeBeforeTheFirstFrame) {
    auto& ps = Make(50, {2, 3, 0});
    EXPECT_EQ(ps.particleCount(), 0);
    ps.main.startColor = {1, 0, 0, 1};
    ps.main.startSpeed = 10;
    ps.main.startLifetime = 0.5f;
    world.world.Step(0.0f);
    ASSERT_EQ(ps.particleCount(), 50);
    std::vector<engine::Particle> sparks;
    ps.GetParticles(sparks);
    for (const auto& p : sparks) {
        EXPECT_EQ(p.startColor, engine::Color(1, 0, 0, 1));
        EXPECT_NEAR(p.velocity.magnitude(), 10, 1e-3);
        EXPECT_NEAR(p.position.x, 2, 1e-5);
        EXPECT_FLOAT_EQ(p.startLifetime, 0.5f);
    }
}

TEST_F(ParticleTest, SparksFollowGravitySlowDownWithDragAndDieWithTheirLifetime) {
    engine::Physics::setGravity({0, -10, 0});
    auto& ps = Make(20);
    ps.main.startSpeed = 0;
    ps.main.startLifetime = 1;
    ps.main.gravityModifier = 0.5f;
    world.world.Step(0.0f);
    world.Step(10, 0.05f);
    std::vector<engine::Particle> sparks;
    ps.GetParticles(sparks);
    EXPECT_NEAR(sparks[0].velocity.y, -2.5f, 1e-4);
    EXPECT_LT(sparks[0].position.y, 0);
    ps.main.drag = 4;
    world.Step(1, 0.05f);
    ps.GetParticles(sparks);
    EXPECT_NEAR(sparks[0].velocity.y, (-2.5f - 0.25f) * 0.8f, 1e-4);
    world.Step(10, 0.05f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), 0);
}

TEST_F(ParticleTest, ParticlesWrittenBackAreTheOnesReadNext) {
    auto& ps = Make(10);
    world.world.Step(0.0f);
    std::vector<engine::Particle> sparks;
    ps.GetParticles(sparks);
    for (auto& p : sparks) p.startColor = {0, 1, 0, 0.5f};
    sparks.resize(4);
    ps.SetParticles(sparks);
    std::vector<engine::Particle> again;
    EXPECT_EQ(ps.GetParticles(again), 4);
    EXPECT_EQ(again[3].startColor, engine::Color(0, 1, 0, 0.5f));
}

TEST_F(ParticleTest, TheDeadAreRemovedAndEverySurvivorKeepsAllItsData) {
    auto& ps = Make(0);
    ps.main.maxParticles = 8;
    ps.main.gravityModifier = 0;
    world.world.Step(0.0f);  // awake, with an empty burst
    // Values exact in binary; the ones that die are first, last and in the middle, two in a row.
    const std::vector<bool> dies = {true, false, true, true, false, false, true, false};
    std::vector<engine::Particle> sparks;
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i);
        sparks.push_back({{f, 10 + f, 20 + f},
                          {1 + f, -f, 2 * f},
                          {f / 8, 1 - f / 8, 0.5f, 1 - f / 16},
                          dies[i] ? 0.0625f : 1 + f,
                          2 + f,
                          0.25f + f / 4});
    }
    ps.SetParticles(sparks);
    ASSERT_EQ(ps.particleCount(), 8);
    world.world.Step(0.125f);

    std::vector<engine::Particle> expected;
    for (int i = 0; i < 8; ++i) {
        if (dies[i]) continue;
        engine::Particle p = sparks[i];
        p.position = p.position + p.velocity * 0.125f;
        p.remainingLifetime -= 0.125f;
        expected.push_back(p);
    }
    std::vector<engine::Particle> survivors;
    ASSERT_EQ(ps.GetParticles(survivors), 4);
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), 4);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& got = survivors[i];
        const auto& want = expected[i];
        EXPECT_EQ(got.position, want.position) << i;
        EXPECT_EQ(got.velocity, want.velocity) << i;
        EXPECT_EQ(got.startColor, want.startColor) << i;
        EXPECT_EQ(got.remainingLifetime, want.remainingLifetime) << i;
        EXPECT_EQ(got.startLifetime, want.startLifetime) << i;
        EXPECT_EQ(got.startSize, want.startSize) << i;
    }
    const auto view = ps.GetView();  // what the renderer reads
    ASSERT_EQ(view.count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.px[i], expected[i].position.x) << i;
        EXPECT_EQ(view.a[i], expected[i].startColor.a) << i;
        EXPECT_EQ(view.size[i], expected[i].startSize) << i;
        EXPECT_EQ(view.lifetime[i], expected[i].startLifetime) << i;
    }
}

TEST_F(ParticleTest, TheSparkBudgetThinsNewBurstsOnlyWhenTheScreenIsFull) {
    engine::ParticleSystem::SetSparkBudget(300);
    auto& first = Make(120);
    auto& second = Make(120);
    world.world.Step(0.0f);
    EXPECT_EQ(first.particleCount() + second.particleCount(), 240);  // room for both
    auto& third = Make(120);
    world.world.Step(0.0f);
    EXPECT_EQ(third.particleCount(), 60);  // only the room that was left
    auto& fourth = Make(120);
    world.world.Step(0.0f);
    EXPECT_EQ(fourth.particleCount(), 20);  // never less than a sixth of a burst
}

TEST_F(ParticleTest, AliveAndSizeFactorsFadeOverLife) {
    auto& ps = Make(1);
    ps.fadeInFraction = 0.1f;
    ps.fadeOutFraction = 0.5f;
    ps.endSizeFactor = 0.5f;
    EXPECT_FLOAT_EQ(ps.AlphaAt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ps.AlphaAt(0.3f), 1.0f);
    EXPECT_FLOAT_EQ(ps.AlphaAt(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(ps.AlphaAt(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ps.SizeAt(1.0f), 0.5f);
}

TEST(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    testing_support::TestWorld world{1, 1000, 500};
    auto& camera = world.AddCamera();
    camera.orthographicSize = 5;
    const engine::Vector3 corner = camera.ScreenToWorldPoint({1000, 500, 0});
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, 5, 1e-4);
    const engine::Vector3 back = camera.WorldToScreenPoint({-2.5f, 1.25f, 0});
    EXPECT_NEAR(back.x, 375, 1e-3);
    EXPECT_NEAR(back.y, 312.5f, 1e-3);
    EXPECT_EQ(engine::Camera::main(), &camera);
}

TEST(CameraTest, TheMainCameraIsTheActiveTaggedOneElseTheFirstActive) {
    struct Cam {
        bool tagged = false, active = true, destroyed = false;
    };
    struct Case {
        std::vector<Cam> cameras;
        int main;  // index, -1 for none
    };
    const Cam plain{}, tagged{true}, inactiveTagged{true, false}, inactive{false, false}, goneTagged{true, true, true};
    for (const Case& c : {Case{{}, -1}, Case{{plain, plain}, 0}, Case{{plain, tagged}, 1},
                          Case{{inactiveTagged, plain}, 1}, Case{{inactive, plain}, 1}, Case{{goneTagged, plain}, 1},
                          Case{{inactive, inactiveTagged}, -1}}) {
        testing_support::TestWorld world;
        std::vector<engine::Camera*> made;
        for (const Cam& cam : c.cameras) {
            auto& object = world.scene.CreateObject("Camera");
            if (cam.tagged) object.tag = engine::Camera::kMainTag;
            made.push_back(&object.AddComponent<engine::Camera>());
            object.SetActive(cam.active);
            if (cam.destroyed) world.world.Destroy(made.back());
        }
        engine::Camera* expected = c.main < 0 ? nullptr : made[static_cast<std::size_t>(c.main)];
        EXPECT_EQ(engine::Camera::MainOf(world.world), expected) << c.cameras.size() << " cameras, main " << c.main;
        EXPECT_EQ(engine::Camera::main(), expected) << c.cameras.size() << " cameras, main " << c.main;
    }
}

// The renderer draws a world that need not be the current one.
TEST(CameraTest, AWorldsMainCameraIsItsOwnWhileAnotherWorldIsCurrent) {
    testing_support::TestWorld outer;
    engine::Camera& outerCamera = outer.AddCamera();
    engine::World inner;
    auto& innerObject = inner.CreateScene("Inner").CreateObject("Camera");
    innerObject.tag = engine::Camera::kMainTag;
    engine::Camera& innerCamera = innerObject.AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), &innerCamera);
    EXPECT_EQ(engine::Camera::MainOf(outer.world), &outerCamera);
    EXPECT_EQ(engine::Camera::MainOf(inner), &innerCamera);
}

}  // namespace
