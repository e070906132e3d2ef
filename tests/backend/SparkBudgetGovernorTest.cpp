#include "backend/sdl/SparkBudgetGovernor.h"

#include <gtest/gtest.h>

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

}  // namespace
