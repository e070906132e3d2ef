// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestWorld.h"

namespace {

class ParticleTest : public ::testing::Test {
protected:
    // Sets the particle cap equal to the burst, so the cap does not cut the burst short. Nothing
    // is emitted here, so the caller can still change settings through the returned reference
    // until the next step.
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
    // The burst fires in this step, but no time passes, so the sparks still sit at the emitter
    // with their full speed.
    world.world.Step(0.0f);
    ASSERT_EQ(ps.particleCount(), 50);
    std::vector<engine::Particle> sparks;
    ps.GetParticles(sparks);
    for (const auto& p : sparks) {
        EXPECT_EQ(p.startColor, engine::Color(1, 0, 0, 1));
        // Directions differ from spark to spark, so the length of the velocity is compared, not
        // its components.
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
    // Gravity -10 halved by the modifier is -5; over 10 * 0.05 = 0.5 seconds that gives the -2.5
    // expected below.
    world.Step(10, 0.05f);
    std::vector<engine::Particle> sparks;
    ps.GetParticles(sparks);
    EXPECT_NEAR(sparks[0].velocity.y, -2.5f, 1e-4);
    EXPECT_LT(sparks[0].position.y, 0);
    ps.main.drag = 4;
    world.Step(1, 0.05f);
    ps.GetParticles(sparks);
    // Gravity is added first, -5 * 0.05 = -0.25, and the sum is then scaled by 1 - 4 * 0.05 = 0.8,
    // giving -2.2. Applying drag first would give -2.25 and fail.
    EXPECT_NEAR(sparks[0].velocity.y, (-2.5f - 0.25f) * 0.8f, 1e-4);
    // Brings the age from 0.55 to 1.05 seconds, past the lifetime of 1.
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
    // Writing back a shorter list also drops sparks: the system then holds 4, not 10.
    sparks.resize(4);
    ps.SetParticles(sparks);
    std::vector<engine::Particle> again;
    EXPECT_EQ(ps.GetParticles(again), 4);
    EXPECT_EQ(again[3].startColor, engine::Color(0, 1, 0, 0.5f));
}

TEST_F(ParticleTest, TheDeadAreRemovedAndEverySurvivorKeepsAllItsData) {
    auto& ps = Make(0);
    // Make(0) also set the cap to 0; it is raised to make room for the eight sparks written in
    // below.
    ps.main.maxParticles = 8;
    ps.main.gravityModifier = 0;
    world.world.Step(0.0f);  // awake, with an empty burst
    // Values exact in binary; the ones that die are first, last and in the middle, two in a row.
    const std::vector<bool> dies = {true, false, true, true, false, false, true, false};
    std::vector<engine::Particle> sparks;
    // The fields follow different formulas of i, so a value left behind or taken from a neighbour
    // when the dead are removed shows up in the comparison.
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i);
        sparks.push_back({{f, 10 + f, 20 + f},
                          {1 + f, -f, 2 * f},
                          {f / 8, 1 - f / 8, 0.5f, 1 - f / 16},
                          dies[i] ? 0.0625f : 1 + f,
                          2 + f,
                          0.25f + f / 4,
                          f / 16,
                          {-f, -2 * f, -3 * f}});
    }
    ps.SetParticles(sparks);
    ASSERT_EQ(ps.particleCount(), 8);
    // The doomed sparks have 0.0625 seconds left, less than this step; the others have at least 2.
    // Sparks 1, 4, 5 and 7 survive.
    world.world.Step(0.125f);

    // Repeats the step by hand. Spark 1 goes from (1, 11, 21) with velocity (2, -1, 2) to (1.25,
    // 10.875, 21.25), and its remaining life from 2 to 1.875. These fractions are exact in binary,
    // so the checks can use equality without a tolerance.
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
    // Comparing index by index also requires that the survivors keep their original order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& got = survivors[i];
        const auto& want = expected[i];
        EXPECT_EQ(got.position, want.position) << i;
        EXPECT_EQ(got.velocity, want.velocity) << i;
        EXPECT_EQ(got.startColor, want.startColor) << i;
        EXPECT_EQ(got.remainingLifetime, want.remainingLifetime) << i;
        EXPECT_EQ(got.startLifetime, want.startLifetime) << i;
        EXPECT_EQ(got.startSize, want.startSize) << i;
        EXPECT_EQ(got.seed, want.seed) << i;
        EXPECT_EQ(got.trailEnd, want.trailEnd) << i;  // no streaks here: it stays put
    }
    // The view offers one array per field, so it is checked separately from the copies made by
    // GetParticles.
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
    // 300 - 240 = 60, half of what the third burst asked for.
    EXPECT_EQ(third.particleCount(), 60);  // only the room that was left
    auto& fourth = Make(120);
    world.world.Step(0.0f);
    // No room is left, but a sixth of 120 is still emitted, so the live count may go above the
    // budget, here to 320.
    EXPECT_EQ(fourth.particleCount(), 20);  // never less than a sixth of a burst
}

TEST_F(ParticleTest, TheBudgetHoldsEveryFrameTakingTheOldestSparksFirstWhileEveryBurstGetsItsShare) {
    // A storm: five long-lived bursts a frame, far more than the budget holds.
    constexpr int kBudget = 1000, kBurst = 120;
    engine::ParticleSystem::SetSparkBudget(kBudget);
    std::vector<engine::ParticleSystem*> systems;  // in the order made
    std::vector<int> given;                         // what each burst got
    for (int frame = 0; frame < 40; ++frame) {
        const std::size_t first = systems.size();
        for (int k = 0; k < 5; ++k) {
            auto& ps = Make(kBurst);
            ps.main.startLifetime = 100;
            systems.push_back(&ps);
        }
        world.world.Step(0.01f);
        ASSERT_LE(engine::ParticleSystem::LiveSparkCount(), kBudget) << frame;
        for (std::size_t i = first; i < systems.size(); ++i) {
            given.push_back(systems[i]->particleCount());
            // Thinned, but never below a twentieth of a burst.
            EXPECT_GE(given.back(), kBurst / 20) << frame;
        }
        // What was taken, was taken from the oldest: a system short of its burst has only empty
        // ones before it.
        bool olderAllEmpty = true;
        for (std::size_t i = 0; i < systems.size(); ++i) {
            if (systems[i]->particleCount() < given[i]) {
                EXPECT_TRUE(olderAllEmpty) << frame << " " << i;
            }
            olderAllEmpty = olderAllEmpty && systems[i]->particleCount() == 0;
        }
    }
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), kBudget);
    // A crowded sky thins new bursts below the sixth they got before, so the budget can hold.
    EXPECT_LT(given.back(), kBurst / 6);
    EXPECT_EQ(systems.back()->particleCount(), given.back());  // the newest keeps all of its
    EXPECT_EQ(systems.front()->particleCount(), 0);
    // Systems that do not use the budget are neither thinned nor taken from.
    auto& own = Make(kBurst);
    own.useSparkBudget = false;
    own.main.startLifetime = 100;
    world.world.Step(0.01f);
    EXPECT_EQ(own.particleCount(), kBurst);
    // With no budget, nothing is thinned.
    engine::ParticleSystem::SetSparkBudget(0);
    auto& free = Make(kBurst);
    world.world.Step(0.01f);
    EXPECT_EQ(free.particleCount(), kBurst);
}

TEST_F(ParticleTest, InASteadyStormEveryBurstGetsAFairShareAndLivesItsWholeLife) {
    // Five bursts a frame that live a quarter of a second: 125 in the sky, 15,000 sparks asked
    // for, and room for 1000.
    constexpr int kBudget = 1000, kBurst = 120;
    engine::ParticleSystem::SetSparkBudget(kBudget);
    struct Launched {
        engine::ParticleSystem* particles;
        int frame;
        int given;
    };
    std::vector<Launched> sky;
    int largest = 0, smallest = kBurst;
    for (int frame = 0; frame < 200; ++frame) {
        for (int k = 0; k < 5; ++k) {
            auto& ps = Make(kBurst);
            ps.main.startLifetime = 0.25f;
            sky.push_back({&ps, frame, -1});
        }
        world.world.Step(0.01f);
        ASSERT_LE(engine::ParticleSystem::LiveSparkCount(), kBudget) << frame;
        for (auto& l : sky) {
            if (l.given < 0) l.given = l.particles->particleCount();
            if (frame < 100) continue;  // past the start, when the first bursts found the sky empty
            if (l.frame == frame) {
                largest = std::max(largest, l.given);
                smallest = std::min(smallest, l.given);
            }
            // Nearly at its end, a burst still has the sparks it was given: none was cut short.
            if (frame - l.frame == 23) {
                EXPECT_EQ(l.particles->particleCount(), l.given) << frame;
            }
        }
        if (frame >= 100) {
            EXPECT_GE(engine::ParticleSystem::LiveSparkCount(), kBudget * 3 / 4) << frame;
        }
        // The spent ones go, as a firework's object does.
        std::erase_if(sky, [&](const Launched& l) {
            if (frame - l.frame < 30) return false;
            engine::Destroy(&l.particles->sceneObject());
            return true;
        });
    }
    // Alike: a burst that finds the sparks of a full one just gone out takes no more than the rest.
    EXPECT_LE(largest - smallest, 1);
    EXPECT_GE(smallest, kBurst / 20);
    // Destroyed in the middle of their lives, they leave the sky whole to the next burst.
    for (auto& l : sky) engine::Destroy(&l.particles->sceneObject());
    world.world.Step(0.01f);
    auto& alone = Make(kBurst);
    world.world.Step(0.01f);
    EXPECT_EQ(alone.particleCount(), kBurst);
}

TEST_F(ParticleTest, AShiningFlashTakesRoomFromTheSparksUntilItEndsOrGoes) {
    constexpr int kFlash = engine::ParticleSystem::kSparksPerFlash;
    engine::ParticleSystem::SetSparkBudget(400);
    auto& steady = Make(400);  // fills the budget, and lives on
    steady.main.startLifetime = 100;
    world.world.Step(0.01f);
    ASSERT_EQ(steady.particleCount(), 400);
    EXPECT_EQ(engine::ParticleSystem::SparkBudgetLoad(), 400);

    auto& flashing = Make(120);
    flashing.main.startLifetime = 100;
    flashing.flashDuration = 0.25f;
    world.world.Step(0.01f);
    EXPECT_GT(flashing.particleCount(), 0);
    // Its flash counts as sparks: the sparks make room for it, the oldest first.
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), 400 - kFlash);
    EXPECT_EQ(engine::ParticleSystem::SparkBudgetLoad(), 400);
    EXPECT_EQ(steady.particleCount(), 400 - kFlash - flashing.particleCount());
    const int steadyAfterFlash = steady.particleCount();

    world.Step(30, 0.01f);  // the flash is over
    EXPECT_EQ(flashing.FlashNow().light, 0);
    EXPECT_EQ(engine::ParticleSystem::SparkBudgetLoad(), 400 - kFlash);
    // The room it took is there again: a burst without a flash fills it and takes nothing.
    auto& late = Make(120);
    late.main.startLifetime = 100;
    world.world.Step(0.01f);
    EXPECT_EQ(late.particleCount(), kFlash);
    EXPECT_EQ(steady.particleCount(), steadyAfterFlash);

    // A system destroyed while its flash shines gives its room back too.
    auto& gone = Make(1);
    gone.flashDuration = 10;
    world.world.Step(0.01f);
    EXPECT_EQ(engine::ParticleSystem::SparkBudgetLoad(), 400);
    engine::Destroy(&gone.sceneObject());
    world.world.Step(0.01f);
    EXPECT_EQ(engine::ParticleSystem::SparkBudgetLoad(), 400 - kFlash - 1);  // its flash and its spark

    // However many flash, a quarter of the budget stays for sparks.
    for (int i = 0; i < 40; ++i) Make(10).flashDuration = 10;
    world.world.Step(0.01f);
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), 100);
}

TEST_F(ParticleTest, AColourSetInPlaceReachesEveryLiveSparkAndNothingElse) {
    auto& ps = Make(37);  // not a whole number of vector lanes
    ps.main.startColor = {1, 0, 0, 1};
    ps.main.maxParticles = 60;
    world.world.Step(0.01f);
    std::vector<engine::Particle> before, after;
    ps.GetParticles(before);
    const engine::Color step{0.25f, 0.5f, 0.75f, 0.875f};
    ps.SetColor(step);
    ASSERT_EQ(ps.GetParticles(after), 37);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].startColor, step) << i;
        EXPECT_EQ(after[i].position, before[i].position) << i;
        EXPECT_EQ(after[i].remainingLifetime, before[i].remainingLifetime) << i;
        EXPECT_EQ(after[i].startLifetime, before[i].startLifetime) << i;
        EXPECT_EQ(after[i].startSize, before[i].startSize) << i;
        EXPECT_EQ(after[i].seed, before[i].seed) << i;
    }
    // Sparks born later take the system's start colour, as before.
    ps.Emit(5);
    ps.GetParticles(after);
    EXPECT_EQ(after[36].startColor, step);
    EXPECT_EQ(after[37].startColor, engine::Color(1, 0, 0, 1));
    // A step that keeps some channels of the last one still reaches sparks of other colours:
    // the new-born, and those written back.
    const engine::Color next{0.1f, 0.5f, 0.75f, 0.875f};
    ps.SetColor(next);
    ps.GetParticles(after);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].startColor, next) << i;
    after[3].startColor = {0, -0.0f, 1, 1};
    ps.SetParticles(after);
    ps.SetColor(next);
    ps.GetParticles(after);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].startColor, next) << i;
}

TEST_F(ParticleTest, SparksMoveInDepthOnlyWhenGravityOrWhatIsWrittenBackGivesThemDepth) {
    // Gravity along z pulls sparks born flat out of their plane.
    engine::Physics::setGravity({0, 0, -10});
    auto& pulled = Make(8, {0, 0, 2});
    pulled.trailTime = 0.1f;
    world.world.Step(0.0f);
    world.Step(5, 0.02f);
    std::vector<engine::Particle> sparks;
    pulled.GetParticles(sparks);
    EXPECT_LT(sparks[0].velocity.z, -0.5f);
    EXPECT_LT(sparks[0].position.z, 2);
    EXPECT_LT(sparks[0].trailEnd.z, 2);  // the streak follows
    EXPECT_GT(sparks[0].trailEnd.z, sparks[0].position.z);

    // Without gravity, a streak written back with a far end in depth closes on its spark...
    engine::Physics::setGravity({0, 0, 0});
    auto& written = Make(2);
    written.trailTime = 0.1f;
    written.main.quadraticDrag = 1;
    world.world.Step(0.0f);
    written.GetParticles(sparks);
    sparks[0].velocity = {0, 0, 0};
    sparks[0].trailEnd = sparks[0].position + engine::Vector3{0, 0, 1};
    written.SetParticles(sparks);
    world.world.Step(0.1f);
    written.GetParticles(sparks);
    EXPECT_LT(sparks[0].trailEnd.z - sparks[0].position.z, 0.01f);
    // ...and a velocity in depth moves it, quadratic drag counting that speed too.
    sparks[1].velocity = {0, 0, 10};
    sparks[1].trailEnd = sparks[1].position;
    written.SetParticles(sparks);
    const float z1 = sparks[1].position.z;
    world.world.Step(0.1f);
    written.GetParticles(sparks);
    EXPECT_NEAR(sparks[1].velocity.z, 10 / (1 + 10 * 0.1f), 1e-4f);
    EXPECT_NEAR(sparks[1].position.z, z1 + 0.5f, 1e-4f);
}

TEST_F(ParticleTest, NoSystemHoldsMoreThanItsMaxParticlesWhateverBlockItGets) {
    auto& big = Make(170);
    world.world.Step(0.0f);
    ASSERT_EQ(big.particleCount(), 170);
    engine::Destroy(&big.sceneObject());  // its block goes to the pool
    world.world.Step(0.0f);
    auto& small = Make(50);
    small.main.maxParticles = 20;  // given the larger block from the pool
    world.world.Step(0.0f);
    EXPECT_EQ(small.particleCount(), 20);
    small.Emit(100);
    EXPECT_EQ(small.particleCount(), 20);
    std::vector<engine::Particle> sparks(100);
    small.SetParticles(sparks);
    EXPECT_EQ(small.particleCount(), 0);  // all of them dead on arrival
    for (auto& p : sparks) p.remainingLifetime = 1;
    small.SetParticles(sparks);
    EXPECT_EQ(small.particleCount(), 20);
    EXPECT_EQ(engine::ParticleSystem::LiveSparkCount(), 20);
}

TEST_F(ParticleTest, AliveAndSizeFactorsFadeOverLife) {
    auto& ps = Make(1);
    ps.fadeInFraction = 0.1f;
    ps.fadeOutFraction = 0.5f;
    ps.endSizeFactor = 0.5f;
    EXPECT_FLOAT_EQ(ps.AlphaAt(0.0f), 0.0f);
    // The argument is the spent fraction of life. 0.3 lies after the fade-in ends at 0.1 and
    // before the fade-out starts at 0.5, so alpha is full.
    EXPECT_FLOAT_EQ(ps.AlphaAt(0.3f), 1.0f);
    // The fade-out covers the last half of life, and 0.75 is midway through it.
    EXPECT_FLOAT_EQ(ps.AlphaAt(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(ps.AlphaAt(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(ps.SizeAt(1.0f), 0.5f);
}

TEST(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    testing_support::TestWorld world{1, 1000, 500};
    auto& camera = world.AddCamera();
    camera.orthographicSize = 5;
    // An orthographic size of 5 is half the view height, so 500 pixels span 10 units, or 50 pixels
    // a unit. The 1000 pixels of width then reach 10 units to either side of the centre.
    const engine::Vector3 corner = camera.ScreenToWorldPoint({1000, 500, 0});
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, 5, 1e-4);
    // The centre is pixel (500, 250): 500 - 2.5 * 50 = 375 and 250 + 1.25 * 50 = 312.5.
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
    // The tag wins over creation order, but not for a camera that is inactive or marked for
    // destruction: those are passed over for the plain one. With no active camera the result is
    // null.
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
            // No step follows, so the camera still exists and is merely marked; the lookup must
            // skip it already.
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
    // Constructing the inner world made it the current one, and main() follows that. MainOf looks
    // in the world it is given, so the outer camera can still be found.
    EXPECT_EQ(engine::Camera::main(), &innerCamera);
    EXPECT_EQ(engine::Camera::MainOf(outer.world), &outerCamera);
    EXPECT_EQ(engine::Camera::MainOf(inner), &innerCamera);
}

TEST_F(ParticleTest, SparksDifferInSizeAndSpeedWithinTheirBoundsAndAShellCrowdsAtItsRim) {
    struct Case {
        bool sphereShell;
        float sizeSpreadMin, speedSpreadMin;
    };
    // A minimum of 1 means no spread at all. With 0.6 and 0.85, sizes fall between 1.2 and 2 and
    // speeds between 8.5 and 10, except in a shell.
    for (const Case c : {Case{false, 1, 1}, Case{false, 0.6f, 0.85f}, Case{true, 0.6f, 0.85f}}) {
        SCOPED_TRACE(testing::Message() << "shell " << c.sphereShell << " size " << c.sizeSpreadMin);
        auto& ps = Make(400);
        ps.main.startSize = 2;
        ps.main.startSpeed = 10;
        ps.sphereShell = c.sphereShell;
        ps.sizeSpreadMin = c.sizeSpreadMin;
        ps.speedSpreadMin = c.speedSpreadMin;
        world.world.Step(0.0f);
        std::vector<engine::Particle> sparks;
        ASSERT_EQ(ps.GetParticles(sparks), 400);
        float smallest = 1e9f, largest = 0;
        int fast = 0, slow = 0;
        for (const auto& p : sparks) {
            ASSERT_GE(p.startSize, 2 * c.sizeSpreadMin - 1e-5f);
            ASSERT_LE(p.startSize, 2 + 1e-5f);
            smallest = std::min(smallest, p.startSize);
            largest = std::max(largest, p.startSize);
            const float speed = p.velocity.magnitude();
            EXPECT_EQ(p.velocity.z, 0);  // the burst stays in the plane
            ASSERT_LE(speed, 10 + 1e-4f);
            // A shell also sends slow sparks across its middle, so the lower speed bound does not
            // apply to it.
            if (!c.sphereShell) {
                ASSERT_GE(speed, 10 * c.speedSpreadMin - 1e-4f);
            }
            fast += speed > 7 ? 1 : 0;
            slow += speed < 5 ? 1 : 0;
            EXPECT_GE(p.seed, 0);
            EXPECT_LT(p.seed, 1);
        }
        // The widest possible difference is 2 - 1.2 = 0.8, so 400 sparks must cover well over half
        // of it.
        if (c.sizeSpreadMin < 1) EXPECT_GT(largest - smallest, 0.5f);  // not all alike
        else EXPECT_EQ(largest, smallest);
        if (c.sphereShell) {
            // Most at the rim (about two in three), yet some across the middle: not a ring.
            EXPECT_GT(fast, 220);
            EXPECT_GT(slow, 20);
        }
        // Removal waits for the end of a frame, hence the step that follows. Without both, these
        // 400 sparks would still count as live when the next case fires its burst.
        engine::Destroy(&ps.sceneObject());
        world.world.Step(0.0f);
    }
}

TEST_F(ParticleTest, SparksTwinkleOnlyInTheLastPartOfTheirLifeEachAtItsOwnMoments) {
    auto& ps = Make(1);
    ps.twinkleFraction = 0.25f;
    ps.twinkleRate = 20;
    ps.twinkleDepth = 0.8f;
    float dimmest = 1;
    int differFromNeighbour = 0;
    for (int k = 0; k < 200; ++k) {
        // Walks through ages up to 1.99 seconds and 17 evenly spaced seeds in [0, 1), the range
        // that the system gives its own sparks.
        const float age = static_cast<float>(k) * 0.01f, seed = static_cast<float>(k % 17) / 17.0f;
        EXPECT_EQ(ps.TwinkleAt(0.0f, age, seed), 1.0f);
        // Twinkling covers the last 0.25 of life, so just before 0.75 the level must still be
        // exactly 1.
        EXPECT_EQ(ps.TwinkleAt(0.7499f, age, seed), 1.0f);
        for (const float life : {0.75f, 0.9f, 1.0f}) {
            const float level = ps.TwinkleAt(life, age, seed);
            // The lowest level is 1 - twinkleDepth = 0.2; the small margin allows for rounding.
            ASSERT_GE(level, 0.2f - 1e-6f);
            ASSERT_LE(level, 1.0f);
            dimmest = std::min(dimmest, level);
        }
        // The second seed lies half a seed step away, about 0.03, and even that must change the
        // level in more than 150 of the 200 samples.
        differFromNeighbour += ps.TwinkleAt(0.9f, age, seed) != ps.TwinkleAt(0.9f, age, seed + 0.5f / 17) ? 1 : 0;
    }
    EXPECT_LT(dimmest, 0.4f);  // it really dips
    // Seeds written back from outside and very old sparks stay within bounds too.
    for (const float seed : {std::numeric_limits<float>::quiet_NaN(), -3.0f, 7.0f, 1e30f}) {
        // A NaN level would fail both comparisons below, so a NaN seed must not reach the result.
        const float level = ps.TwinkleAt(0.9f, 1e12f, seed);
        EXPECT_GE(level, 0.2f - 1e-6f);
        EXPECT_LE(level, 1.0f);
    }
    EXPECT_GT(differFromNeighbour, 150);
    ps.twinkleFraction = 0;
    EXPECT_EQ(ps.TwinkleAt(0.99f, 1.0f, 0.3f), 1.0f);
}

TEST_F(ParticleTest, AStreakReachesBackToTheBirthPlaceThenSettlesAtSpeedTimesTrailTime) {
    engine::Physics::setGravity({0, 0, 0});
    struct Case {
        float speed;
    };
    for (const Case c : {Case{4}, Case{8}, Case{16}}) {
        SCOPED_TRACE(c.speed);
        auto& ps = Make(1, {1, 2, 0});
        ps.main.startSpeed = c.speed;
        // Long enough for the spark to outlive the 303 steps of the case, a little under 4
        // seconds.
        ps.main.startLifetime = 100;
        ps.trailTime = 0.1f;
        world.world.Step(0.0f);
        std::vector<engine::Particle> sparks;
        ps.GetParticles(sparks);
        EXPECT_EQ(sparks[0].trailEnd, engine::Vector3(1, 2, 0));  // born here
        // 0.025 seconds, a quarter of the trail time, so the far end still lags close to the birth
        // place.
        world.Step(2, 0.0125f);
        ps.GetParticles(sparks);
        // Young: the far end has barely left the birth place, the spark has.
        EXPECT_LT((sparks[0].trailEnd - engine::Vector3(1, 2, 0)).magnitude(), 0.5f * (sparks[0].position - sparks[0].trailEnd).magnitude());
        // 2.5 seconds, 25 times the trail time, after which the streak length has settled: 0.4,
        // 0.8 and 1.6 for the three speeds.
        world.Step(200, 0.0125f);
        ps.GetParticles(sparks);
        const engine::Vector3 streak = sparks[0].position - sparks[0].trailEnd;
        EXPECT_NEAR(streak.magnitude(), c.speed * 0.1f, 1e-3f * c.speed);
        // Along the way it came: behind the spark, opposite its velocity.
        EXPECT_GT(engine::Vector3::Dot(streak, sparks[0].velocity), 0.999f * streak.magnitude() * c.speed);
        // A spark that stops pulls its streak in.
        for (auto& p : sparks) p.velocity = {};
        ps.SetParticles(sparks);
        // With no velocity and no gravity the spark stays put, while the far end has 1.25 seconds
        // to catch up with it.
        world.Step(100, 0.0125f);
        ps.GetParticles(sparks);
        EXPECT_LT((sparks[0].position - sparks[0].trailEnd).magnitude(), 1e-4f);
        engine::Destroy(&ps.sceneObject());
        world.world.Step(0.0f);
    }
}

TEST_F(ParticleTest, QuadraticDragSlowsAFastSparkFarMoreAndNeverTurnsItBack) {
    engine::Physics::setGravity({0, 0, 0});
    struct Case {
        float speed, quadratic, dt;
    };
    for (const Case c : {Case{30, 0.8f, 1.0f / 60}, Case{3, 0.8f, 1.0f / 60}, Case{30, 0.8f, 0.25f}, Case{30, 0, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.quadratic << " " << c.dt);
        auto& ps = Make(1);
        ps.main.startSpeed = c.speed;
        ps.main.drag = 1;
        ps.main.quadraticDrag = c.quadratic;
        world.world.Step(0.0f);
        world.world.Step(c.dt);
        std::vector<engine::Particle> sparks;
        ps.GetParticles(sparks);
        // Linear drag of 1 scales by 1 - dt, and quadratic drag divides by 1 + quadratic * speed *
        // dt, with the speed from before the step. For 30, 0.8 and 0.25 that is 22.5 / 7, about
        // 3.2. Subtracting 0.8 * 30 * 30 * 0.25 = 180 instead would reverse the spark, whereas the
        // division cannot change its sign. In a 1/60 second step the spark at 30 loses about 30
        // percent, the one at 3 about 5.
        const float want = c.speed * (1 - c.dt) / (1 + c.quadratic * c.speed * c.dt);
        EXPECT_NEAR(sparks[0].velocity.magnitude(), want, 1e-4f * c.speed);
        engine::Destroy(&ps.sceneObject());
        world.world.Step(0.0f);
    }
}

TEST_F(ParticleTest, TheBurstFlashesAtItsCentreInItsStartColourAndTheFlashEndsOnTime) {
    auto& ps = Make(10, {3, -1, 0});
    ps.main.startColor = {0, 1, 0, 1};
    ps.flashDuration = 0.25f;
    ps.flashSize = 2;
    ps.flashBrightness = 2;
    EXPECT_EQ(ps.FlashNow().light, 0);  // no burst yet
    world.world.Step(0.125f);           // the burst, and half the flash
    engine::ParticleSystem::Flash flash = ps.FlashNow();
    // Brightness times the square of the fraction left: half of the 0.25 seconds remains, so 2 *
    // 0.25 = 0.5.
    EXPECT_FLOAT_EQ(flash.light, 2 * 0.5f * 0.5f);
    EXPECT_EQ(flash.position, engine::Vector3(3, -1, 0));
    EXPECT_EQ(flash.color, engine::Color(0, 1, 0, 1));
    EXPECT_EQ(flash.size, 2);
    // The sparks changing colour (as a firework's do) leave the flash in the burst's colour.
    ps.main.startColor = {1, 0, 0, 1};
    EXPECT_EQ(ps.FlashNow().color, engine::Color(0, 1, 0, 1));
    world.world.Step(0.0625f);
    EXPECT_GT(ps.FlashNow().light, 0);
    // 0.125 + 0.0625 + 0.0625 is exactly 0.25 in binary, so this hits the boundary itself: the
    // flash is already dark when its age equals the duration.
    world.world.Step(0.0625f);  // exactly its duration
    EXPECT_EQ(ps.FlashNow().light, 0);
    world.world.Step(0.125f);
    EXPECT_EQ(ps.FlashNow().light, 0);
}

}  // namespace
