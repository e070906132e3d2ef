// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/FireworkController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/assets/Resources.h"
#include "game/RoundFirework.h"
#include "tests/support/TestWorld.h"

namespace {

// The last start colour is static and outlives a test's world, so SetUp clears it; otherwise the
// first colour drawn here would depend on the test that ran before.
class FireworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Launch loads the template by its path, so it has to be registered first.
        game::RegisterRoundFirework();
        game::FireworkController::ResetLastColor();
        world.AddCamera();
    }
    // Instantiating draws nothing yet: colours, lifetime and strength are chosen in Start, so step
    // the world once before reading them.
    engine::SceneObject* Launch(engine::Vector3 at = {}) {
        return engine::Instantiate(engine::Resources::LoadTemplate(game::kRoundFireworkPath), at);
    }
    // Matches exactly. A colour outside the palette makes find return end(), which gives
    // Colors.size() instead of a valid index.
    static int PaletteIndex(const engine::Color& c) {
        const auto& colors = game::FireworkController::Colors;
        return static_cast<int>(std::find(colors.begin(), colors.end(), c) - colors.begin());
    }

    testing_support::TestWorld world;
};

TEST_F(FireworkTest, ColoursNeverRepeatEveryColourComesUpAndTheFirstIsNeverYellow) {
    int previous = 2;  // yellow, as at the start of a run
    std::set<int> starts, ends;
    for (int i = 0; i < 300; ++i) {
        engine::SceneObject* object = Launch();
        world.Step(1, 0.01f);  // Start runs
        auto* firework = object->GetComponent<game::FireworkController>();
        const int start = PaletteIndex(firework->startColor());
        const int end = PaletteIndex(firework->endColor());
        // An index of 7 would mean a colour that is not in the palette; stopping here keeps it out
        // of the sets counted below.
        ASSERT_LT(start, 7);
        ASSERT_LT(end, 7);
        // In the first round this compares with index 2, which is how yellow is ruled out as the
        // opening colour; later rounds compare with the firework before.
        EXPECT_NE(start, previous);
        EXPECT_NE(end, start);
        // What is remembered is the start colour, not the end one, so the next firework may well
        // open in the colour this one fades to.
        EXPECT_EQ(game::FireworkController::lastColor(), start);
        previous = start;
        starts.insert(start);
        ends.insert(end);
        // With one launch per 0.01 s and lives of 0.8 to 1.2 s, about a hundred fireworks would
        // otherwise be alive together.
        engine::Destroy(object);
    }
    EXPECT_EQ(starts.size(), game::FireworkController::Colors.size());
    EXPECT_EQ(ends.size(), game::FireworkController::Colors.size());
}

TEST_F(FireworkTest, LifetimeSpeedAndVibrationStayInTheirRanges) {
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* object = Launch();
        world.Step(1, 0.01f);
        auto* firework = object->GetComponent<game::FireworkController>();
        auto* particles = object->GetComponent<engine::ParticleSystem>();
        EXPECT_GE(firework->maxLifetime(), 0.8f);
        EXPECT_LE(firework->maxLifetime(), 1.2f);
        EXPECT_EQ(particles->main.startLifetime, firework->maxLifetime());
        EXPECT_GE(particles->main.startSpeed, 15.0f);
        EXPECT_LE(particles->main.startSpeed, 30.0f);
        // Speed follows from strength: 0 gives 15, 0.5 gives 22.5 and 1 gives 30. The vibration
        // length below grows with the same strength.
        EXPECT_FLOAT_EQ(particles->main.startSpeed, 15 * firework->strength() + 15);
        EXPECT_GE(firework->vibrationMilliseconds(), 15.0f);
        EXPECT_LE(firework->vibrationMilliseconds(), 35.0f);
        EXPECT_EQ(particles->main.startColor, firework->startColor());
        engine::Destroy(object);
    }
}

// A colour step adds its whole 0.2 s at once, so currentLifetime reads 0.2 after a single frame of
// 0.01 s.
TEST_F(FireworkTest, TheFirstColourStepFindsNoSparksAndOnlyAdvancesTime) {
    engine::SceneObject* object = Launch();
    auto* particles = object->GetComponent<engine::ParticleSystem>();
    world.Step(1, 0.01f);
    auto* firework = object->GetComponent<game::FireworkController>();
    // The routine's first step ran inside Start, before the burst was emitted this frame.
    EXPECT_FLOAT_EQ(firework->currentLifetime(), 0.2f);
    // Without sparks the loop below would check nothing and still pass.
    ASSERT_GT(particles->particleCount(), 0);
    std::vector<engine::Particle> sparks;
    particles->GetParticles(sparks);
    // Had the first step reached them, they would already be mixed towards the end colour, by a
    // fifth for a lifetime of 1 s.
    for (const auto& p : sparks) EXPECT_EQ(p.startColor, firework->startColor());
}

TEST_F(FireworkTest, SparksShiftColourEveryFifthOfASecondAndTheFireworkEndsWithItsLifetime) {
    engine::SceneObject* object = Launch();
    // Turns false once the object is destroyed. The raw component pointers below may be used only
    // while it holds.
    engine::Ref<engine::SceneObject> alive(object);
    const float dt = 0.01f;
    world.Step(1, dt);
    auto* firework = object->GetComponent<game::FireworkController>();
    auto* particles = object->GetComponent<engine::ParticleSystem>();
    // Copied because the checks after the loop need it when the firework is gone.
    const float lifetime = firework->maxLifetime();
    float last = firework->currentLifetime();
    // Counts the step that Start has already made.
    int steps = 1;
    std::vector<engine::Particle> sparks;
    // Starts after the first frame, which is why the final check adds one dt back.
    double elapsed = 0;
    // The longest life is 1.2 s, so the 2 s limit ends the loop even if the firework fails to
    // destroy itself.
    while (alive && elapsed < 2.0) {
        world.Step(1, dt);
        elapsed += dt;
        // The step just made may have destroyed the firework, so test again before touching it.
        if (!alive) break;
        // A changed currentLifetime is the sign that a colour step ran in this frame.
        if (firework->currentLifetime() != last) {
            ++steps;
            last = firework->currentLifetime();
            // The last step can overshoot: with a lifetime of 0.9 s the steps reach 0.2, 0.4, 0.6,
            // 0.8 and 1.0, and 1.0 / 0.9 is held at 1, the pure end colour.
            const float t = std::min(last / lifetime, 1.0f);
            const engine::Color expected = engine::Color::Lerp(firework->startColor(), firework->endColor(), t);
            particles->GetParticles(sparks);
            ASSERT_FALSE(sparks.empty());
            EXPECT_NEAR(sparks.front().startColor.r, expected.r, 1e-5);
            EXPECT_NEAR(sparks.back().startColor.b, expected.b, 1e-5);
        }
    }
    EXPECT_FALSE(alive);
    // Destroyed at the end of its lifetime (within a frame), after one colour step per 0.2 s.
    EXPECT_NEAR(elapsed + dt, lifetime, 2 * dt);
    // A lifetime of 0.9 s gives 4.5, so 5 steps. The small subtraction keeps a quotient a hair
    // above a whole number, such as 5.00001, from counting as 6.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(lifetime / 0.2f - 1e-4f)));
}

TEST_F(FireworkTest, AtEachColourStepEverySparkTakesExactlyThatStepsColour) {
    engine::SceneObject* object = Launch();
    engine::Ref<engine::SceneObject> alive(object);
    world.Step(2, 0.01f);  // started, then burst
    auto* firework = object->GetComponent<game::FireworkController>();
    auto* particles = object->GetComponent<engine::ParticleSystem>();
    std::vector<engine::Particle> sparks;
    float last = firework->currentLifetime();
    int checked = 0;
    while (alive) {
        world.Step(1, 0.01f);
        if (!alive || firework->currentLifetime() == last) continue;
        last = firework->currentLifetime();
        const float t = std::clamp(last / firework->maxLifetime(), 0.0f, 1.0f);
        // The sparks are compared for exact equality below, so the blend must be computed just as
        // the firework computes it, rounding included.
        const engine::Color expected = engine::Color::LerpUnclamped(firework->startColor(), firework->endColor(), t);
        if (particles->GetParticles(sparks) == 0) continue;
        ++checked;
        for (std::size_t i = 0; i < sparks.size(); ++i) ASSERT_EQ(sparks[i].startColor, expected) << i;
    }
    // The shortest life, 0.8 s, has four steps; the first ran in Start before there were sparks,
    // which leaves three to check.
    EXPECT_GE(checked, 3);
}

TEST_F(FireworkTest, TheBurstIsUnevenFlashesInItsStartColourDroopsAndKeepsItsStreaksThroughColourSteps) {
    // Gravity is shared by the whole engine, so the test sets the value its droop check relies on.
    engine::Physics::setGravity({0, -9.8f, 0});
    // Launched away from the origin, so that the flash position checked below cannot match by
    // default.
    engine::SceneObject* object = Launch({1, 2, 0});
    world.Step(2, 0.01f);  // started, then burst
    auto* firework = object->GetComponent<game::FireworkController>();
    auto* particles = object->GetComponent<engine::ParticleSystem>();
    std::vector<engine::Particle> sparks;
    ASSERT_GT(particles->GetParticles(sparks), 100);
    float smallest = 1e9f, largest = 0, slowest = 1e9f, fastest = 0;
    for (const auto& p : sparks) {
        EXPECT_EQ(p.startColor, firework->startColor());  // exactly the palette's colour
        smallest = std::min(smallest, p.startSize);
        largest = std::max(largest, p.startSize);
        slowest = std::min(slowest, p.velocity.magnitude());
        fastest = std::max(fastest, p.velocity.magnitude());
    }
    EXPECT_GT(largest, 1.3f * smallest);
    EXPECT_GT(fastest, 1.3f * slowest);
    const engine::ParticleSystem::Flash flash = particles->FlashNow();
    EXPECT_GT(flash.light, 0);
    EXPECT_EQ(flash.color, firework->startColor());
    EXPECT_EQ(flash.position, engine::Vector3(1, 2, 0));

    // These 0.4 s stay well inside the shortest life of 0.8 s, so the firework and its sparks
    // still exist.
    world.Step(40, 0.01f);  // past the first colour steps, which write every spark back
    EXPECT_EQ(particles->FlashNow().light, 0);
    ASSERT_GT(particles->GetParticles(sparks), 100);
    float fall = 0;
    for (const auto& p : sparks) {
        fall += p.velocity.y;
        // Each streak still trails its own spark, not the place the colour step found it.
        EXPECT_GT((p.position - p.trailEnd).magnitude(), 0.01f);
        EXPECT_LT((p.position - p.trailEnd).magnitude(), 1.5f);
    }
    // Taken as an average because single sparks thrown upwards may still be rising.
    EXPECT_LT(fall / static_cast<float>(sparks.size()), -0.3f);  // drooping
}

}  // namespace
