// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the device vibrate: on Android it holds the system vibrator service of the host activity
// and forwards requests to it through the engine's Java bridge. On other platforms, and until
// Initialize() has found the service, every request quietly does nothing.
//
// Errors that the Java bridge raises (a class or field that cannot be found, a Java exception
// in a call) are not caught here: they reach the caller as engine::JavaException.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace toolkit {

class AndroidVibrateManager {
public:
    // Android only: reads the host activity from the engine's player class and asks it for the
    // vibrator service; logs an info line when there is none. Calling it again replaces the handle.
    static void Initialize();
    static bool IsInitialized();
    // False until initialised; then what the vibrator says.
    static bool HasVibrator();
    static void Vibrate(std::int64_t durationMilliseconds);
    // Android's pattern: alternating off and on times in milliseconds; repeat is the index to
    // repeat from, -1 for none.
    static void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    static void Cancel();

    // Tests: back to not initialised.
    static void ResetForTests();

private:
    static engine::JavaObject VibratorInstance;
};

}  // namespace toolkit
