// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Delayed and conditional callbacks, run as stepped routines on a host of the service's own: a
// scene object named "WaitUntil" in the active scene, created on first use. The host is not
// kept across scenes: unloading its scene ends every pending wait without its callback, and the
// next call creates a fresh host in the then active scene.
//
//   WaitUntil::Seconds(0.33f, [] { Vibrate(); });                // a later frame, never inside the call
//   WaitUntil::IsTrue([&] { return ready; }, [](bool ok) { ... }, 5.0f);
//
// All times are scaled game time.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace toolkit {

class WaitUntil : public engine::Behaviour {
public:
    // Polls checkFn now and then every 0.1 s until it answers true or maxDuration seconds have
    // passed; then calls callback(true) or callback(false) once. The time test comes first, so a
    // negative maxDuration calls back false at once without polling; when checkFn is true at
    // the call, callback(true) runs before IsTrue returns.
    static void IsTrue(std::function<bool()> checkFn, std::function<void(bool)> callback, float maxDuration);
    // Calls callback (when set) once, duration seconds later; at the earliest in the next frame.
    static void Seconds(float duration, std::function<void()> callback);

    static constexpr float kPollInterval = 0.1f;

private:
    static WaitUntil* Self();
    static engine::Routine IsTrueLoop(std::function<bool()> checkFn, std::function<void(bool)> callback,
                                      float maxDuration);
    static engine::Routine SecondsLoop(float duration, std::function<void()> callback);

    static engine::Ref<WaitUntil> _Self;
};

}  // namespace toolkit
