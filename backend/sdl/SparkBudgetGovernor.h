// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps a storm smooth by adapting engine::ParticleSystem's spark budget to measured frame
// times: when frames stay slow while many sparks are alive, new bursts get thinner; when
// frames have room again, the budget grows back. A single burst is never thinned (the
// budget never drops below kFloor, far more than one burst).
//
// Judged over windows of kWindowFrames frames, so one slow frame (a file save, a page
// fault) changes nothing. A GPU starts with no limit and keeps it unless it is slow too.
namespace sdlbackend {

class SparkBudgetGovernor {
public:
    static constexpr int kWindowFrames = 30;
    static constexpr int kFloor = 1500;
    // Work (stepping and drawing, not waiting for the display) above this is a slow frame...
    static constexpr double kSlowWorkMs = 14.0;
    // ...as is a frame period this long, however it was spent.
    static constexpr double kSlowPeriodMs = 28.0;
    // Work below this, in every frame of a window, leaves room for more sparks.
    static constexpr double kRoomyWorkMs = 8.0;

    // startBudget: the renderer's own (0: no limit). ceiling: the most it grows back to
    // (0: no limit).
    SparkBudgetGovernor(int startBudget, int ceiling);

    // One frame's figures, with what the budget counts (engine::ParticleSystem::SparkBudgetLoad:
    // sparks and flashes); returns the budget to use from now on (0: no limit).
    int OnFrame(double workMs, double periodMs, int liveSparks);
    int budget() const { return budget_; }

private:
    int budget_;
    int ceiling_;
    int frames_ = 0;
    int slowFrames_ = 0;
    bool allRoomy_ = true;
    int peakSparks_ = 0;
};

}  // namespace sdlbackend
