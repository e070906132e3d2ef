// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/sdl/SparkBudgetGovernor.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"

namespace sdlbackend {
namespace {
// Above this a growing budget is as good as none.
constexpr int kNoLimitAbove = 200000;
}  // namespace

SparkBudgetGovernor::SparkBudgetGovernor(int startBudget, int ceiling)
    : budget_(std::max(0, startBudget)), ceiling_(std::max(0, ceiling)) {}

int SparkBudgetGovernor::OnFrame(double workMs, double periodMs, int liveSparks) {
    ++frames_;
    const bool slow = workMs > kSlowWorkMs || periodMs > kSlowPeriodMs;
    slowFrames_ += slow ? 1 : 0;
    allRoomy_ = allRoomy_ && workMs < kRoomyWorkMs && !slow;
    peakSparks_ = std::max(peakSparks_, liveSparks);
    if (frames_ < kWindowFrames) return budget_;

    const int before = budget_;
    if (slowFrames_ * 3 >= kWindowFrames * 2 && peakSparks_ > kFloor) {
        // Mostly slow with a crowded sky: aim below what was alive (or allowed), and again
        // in the next window while it stays slow.
        const int base = budget_ == 0 ? peakSparks_ : std::min(peakSparks_, budget_);
        budget_ = std::max(kFloor, base * 3 / 4);
    } else if (allRoomy_ && budget_ > 0 && peakSparks_ * 5 >= budget_ * 4) {
        // The budget was what held the sparks back, and there was time to spare.
        const int grown = budget_ + std::max(100, budget_ / 6);
        if (ceiling_ > 0) budget_ = std::min(grown, ceiling_);
        else budget_ = grown > kNoLimitAbove ? 0 : grown;
    }
    if (budget_ != before)
        engine::Log::Info("spark budget now " + (budget_ == 0 ? std::string("unlimited") : std::to_string(budget_)));
    frames_ = 0;
    slowFrames_ = 0;
    allRoomy_ = true;
    peakSparks_ = 0;
    return budget_;
}

}  // namespace sdlbackend
