// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/WorldState.h"

namespace engine {
namespace {
// Serves the clock kept in the current world's state: BeginFrame advances it once per frame, and
// the getters read the stored values. A scale set mid-frame therefore alters deltaTime from the
// next BeginFrame on.
TimeState& State() { return CurrentState().time; }
}  // namespace

double Time::time() { return State().time; }
float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDelta; }
double Time::unscaledTime() { return State().unscaledTime; }
double Time::realtimeSinceStartup() { return State().unscaledTime; }
float Time::timeScale() { return State().scale; }
void Time::setTimeScale(float scale) {
    // NaN and infinity keep the old scale; a negative value becomes 0, which stops game time.
    if (!std::isfinite(scale)) return;
    State().scale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() { return 0.02f; }
std::uint64_t Time::frameCount() { return State().frames; }
std::uint64_t Time::fixedStepCount() { return State().fixedSteps; }

void Time::Reset() { State() = TimeState{}; }

void Time::BeginFrame(float unscaledSeconds) {
    auto& s = State();
    // A stalled or suspended process must not fling everything forward in one step.
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0) unscaledSeconds = 0;
    // With a scale of 2, a frame of 1 s is cut to 0.25 s of unscaled time and gives a deltaTime of
    // 0.5 s.
    unscaledSeconds = std::min(unscaledSeconds, kMaxFrameSeconds);
    s.unscaledDelta = unscaledSeconds;
    s.deltaTime = unscaledSeconds * s.scale;
    s.unscaledTime += unscaledSeconds;
    s.time += s.deltaTime;
    s.frames++;
}

void Time::BeginFixedStep() { State().fixedSteps++; }

}  // namespace engine
