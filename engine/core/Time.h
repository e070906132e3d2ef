// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Game time (scaled seconds since start), frame time and the fixed step of the current World,
// which advances it; each world starts at 0.
#include <cstdint>

namespace engine {

class Time {
public:
    // The longest frame the engine takes: a longer one is cut to this, so that a stall does not
    // fling everything forward in one step.
    static constexpr float kMaxFrameSeconds = 0.25f;

    static double time();           // scaled game time, seconds
    static float deltaTime();       // scaled length of this frame, seconds
    static float unscaledDeltaTime();
    static double unscaledTime();
    static double realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();  // 0.02 s of game time
    static std::uint64_t frameCount();
    static std::uint64_t fixedStepCount();

    // Used by the World (and by tests that drive time by hand). Reset puts the current world's
    // clock back to 0; a new world needs none.
    static void Reset();
    static void BeginFrame(float unscaledSeconds);
    static void BeginFixedStep();
};

}  // namespace engine
