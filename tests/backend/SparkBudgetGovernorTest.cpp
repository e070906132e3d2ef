// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SparkBudgetGovernor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/base/Random.h"
#include "engine/assets/Resources.h"
#include "game/RoundFirework.h"
#include "tests/support/TestWorld.h"

namespace {
using sdlbackend::SparkBudgetGovernor;
constexpr int kWindow = SparkBudgetGovernor::kWindowFrames;

int Feed(SparkBudgetGovernor& g, int frames, double workMs, double periodMs, int sparks) {
    int budget = g.budget();
    for (int i = 0; i < frames; ++i) budget = g.OnFrame(workMs, periodMs, sparks);
    return budget;
}

TEST(SparkBudgetGovernor, ASlowCrowdedSkyThinsNewBurstsAndARoomyOneGetsThemBack) {
    SparkBudgetGovernor g(0, 0);  // a GPU: no limit at first
    EXPECT_EQ(Feed(g, kWindow, 5, 16.7, 30000), 0);
    // Frames that take too long, or come too far apart, with many sparks alive.
    EXPECT_EQ(Feed(g, kWindow, 20, 20, 30000), 22500);
    EXPECT_EQ(Feed(g, kWindow, 5, 40, 22500), 16875);
    // Plenty of time again while the budget holds the sparks back: it grows.
    const int grown = Feed(g, kWindow, 3, 16.7, 16875);
    EXPECT_GT(grown, 16875);
    // With no sparks to speak of, slowness is not theirs to fix: the floor holds.
    SparkBudgetGovernor floor(2000, 0);
    EXPECT_EQ(Feed(floor, 10 * kWindow, 30, 30, 1000), 2000);
}

TEST(SparkBudgetGovernor, AFewSlowFramesChangeNothingAndTheCeilingHolds) {
    SparkBudgetGovernor g(12000, 14000);
    for (int i = 0; i < kWindow; ++i) g.OnFrame(i % 3 == 0 ? 30 : 6, 16.7, 12000);
    EXPECT_EQ(g.budget(), 12000);
    EXPECT_EQ(Feed(g, 20 * kWindow, 2, 16.7, 14000), 14000);
    // Lower window by window while it stays slow, but never below the floor.
    EXPECT_EQ(Feed(g, kWindow, 50, 50, 100000), 10500);
    EXPECT_EQ(Feed(g, 50 * kWindow, 50, 50, 100000), SparkBudgetGovernor::kFloor);
}

TEST(SparkBudgetGovernor, FedAStormOfRealFireworksItLowersABudgetThatHoldsAndEveryBurstKeepsSomeSparks) {
    testing_support::TestWorld world;
    game::RegisterRoundFirework();
    world.AddCamera();
    const engine::ObjectTemplate* firework = engine::Resources::LoadTemplate(game::kRoundFireworkPath);
    // The software renderer's start, on a machine where what the budget counts costs 2 us each:
    // 8000 of it make a slow frame. The governor hears the engine's load, as the app's loop tells it.
    SparkBudgetGovernor governor(8000, 16000);
    engine::ParticleSystem::SetSparkBudget(governor.budget());
    auto workMs = [](int load) { return 0.002 * load; };
    struct Launched {
        engine::ParticleSystem* particles;
        int frame;
    };
    std::vector<Launched> young;
    int smallestBurst = 1 << 30;
    for (int frame = 0; frame < 600; ++frame) {
        // Twenty fingers, each launching every other frame.
        for (int f = 0; f < 10; ++f) {
            engine::SceneObject* object = engine::Instantiate(
                firework, {engine::Random::Range(-8.0f, 8.0f), engine::Random::Range(-4.5f, 4.5f), 0});
            young.push_back({object->GetComponent<engine::ParticleSystem>(), frame});
        }
        world.Step(1, 1.0f / 60);
        // Its burst is two frames old: what it got, less nothing yet (the oldest give first).
        std::erase_if(young, [&](const Launched& l) {
            if (frame - l.frame < 2) return false;
            smallestBurst = std::min(smallestBurst, l.particles->particleCount());
            return true;
        });
        const int budget = engine::ParticleSystem::SparkBudget();
        const int load = engine::ParticleSystem::SparkBudgetLoad();
        const int sparks = engine::ParticleSystem::LiveSparkCount();
        // Sparks and flashes within the budget, or flashes past three quarters and sparks in the rest.
        ASSERT_LE(sparks, std::max(budget / 4, budget - (load - sparks))) << frame;
        engine::ParticleSystem::SetSparkBudget(governor.OnFrame(workMs(load), 16.7, load));
    }
    EXPECT_GE(smallestBurst, 160 / 20);  // a twentieth of the template's burst, in the thickest storm
    // Lowered once the storm made its frames slow, and no further once they were not.
    EXPECT_LT(governor.budget(), 8000);
    EXPECT_GE(governor.budget(), SparkBudgetGovernor::kFloor);
    EXPECT_LE(workMs(governor.budget()), SparkBudgetGovernor::kSlowWorkMs);
}

}  // namespace
