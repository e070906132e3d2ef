// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Timing/Timer.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace toolkit {
namespace {
float Now() { return static_cast<float>(engine::Time::time()); }

// How far before the interval "fire immediately" puts the reference point, so that even a
// check at the same game time is strictly past it.
constexpr float kImmediateMargin = 0.1f;
}  // namespace

Timer::Timer(float delay, bool fireOnce, bool fireImmediately, float startingTime)
    : Last(fireImmediately ? startingTime - delay - kImmediateMargin : startingTime),
      Delay(delay),
      FireOnce(fireOnce),
      HasFired(false) {}

bool Timer::Check(float delay) {
    if (FireOnce && HasFired) return false;
    if (Now() > Last + delay) {
        HasFired = true;
        return true;
    }
    return false;
}

void Timer::Reset() { Last = Now(); }

void Timer::FireNextImmediately() { Last = Now() - Delay - kImmediateMargin; }

float Timer::DurationUntilNext(float delay) const {
    if (delay == 0) delay = Delay;
    return std::max(Last + delay - Now(), 0.0f);
}

void Timer::SetTimeRemaining(float remaining) { Last = Now() + remaining - Delay; }

}  // namespace toolkit
